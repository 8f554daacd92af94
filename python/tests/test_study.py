"""velda-cli study beside the module: an interrupted study keeps its rows, and the module's
results equal the study's."""
import csv
import os
import signal
import subprocess
import time

import velda
from conftest import CLI, EXAMPLES, run_cli


def test_interrupted_study_keeps_the_rows_done(tmp_path):
    big = tmp_path / "big.vdt"
    run_cli("refine", os.path.join(EXAMPLES, "balcony.vdt"), "--factor", "5", "-o", str(big))
    out = tmp_path / "rows.csv"
    study = subprocess.Popen([CLI, "study", str(big), "--vary", "colour 12 lamb=0.02:0.05:0.001", "--jobs", "1",
                              "--threads", "1", "--csv", str(out)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # Wait for the first row, then interrupt.
    deadline = time.monotonic() + 60
    line = ""
    while "klaar" not in line and time.monotonic() < deadline:
        line = study.stderr.readline()
    study.send_signal(signal.SIGINT)
    stdout, stderr = study.communicate(timeout=60)
    assert study.returncode == 130, stderr
    assert "Studie onderbroken" in stderr
    with open(out, newline="") as f:
        rows = list(csv.DictReader(f))
    assert 1 <= len(rows) < 31
    assert all(r["converged"] == "1" and float(r["Q"]) > 0 for r in rows)


def test_module_and_study_agree(tmp_path):
    model_path = os.path.join(EXAMPLES, "floor_junction.vdt")
    out = tmp_path / "rows.csv"
    run_cli("study", model_path, "--vary", "colour 12 lamb=0.03", "--vary", "width x 2=180", "--csv", str(out),
            "--quiet")
    with open(out, newline="") as f:
        row = next(csv.DictReader(f))
    model = velda.open(model_path)
    model.colour(12).lamb = 0.03
    model.set_width("x", 2, 180)
    q = model.solve().quantities
    assert float(row["psi"]) == q["psi"] and float(row["f"]) == q["f"]
