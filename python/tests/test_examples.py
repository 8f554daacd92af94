"""The Python examples run as a user runs them and write what they promise."""
import csv
import os
import subprocess
import sys

from conftest import EXAMPLES


def test_insulation_study_writes_its_table_and_plot(tmp_path):
    table = tmp_path / "study.csv"
    plot = tmp_path / "study.png"
    subprocess.run([sys.executable, os.path.join(EXAMPLES, "python", "insulation_study.py"), "--thicknesses",
                    "100:160:30", "--lambdas", "0.035,0.025", "--csv", str(table), "--plot", str(plot), "--threads",
                    "1"], check=True, capture_output=True, text=True, timeout=120, cwd=tmp_path)
    with open(table, newline="") as f:
        rows = list(csv.DictReader(f))
    assert [(float(r["thickness"]), float(r["lamb"])) for r in rows] == [
        (100, 0.035), (130, 0.035), (160, 0.035), (100, 0.025), (130, 0.025), (160, 0.025)]
    # Thicker insulation: less heat through the wall.
    assert float(rows[0]["Q"]) > float(rows[1]["Q"]) > float(rows[2]["Q"])
    assert all(r["converged"] == "1" for r in rows)
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        return
    assert plot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_bracket_study_builds_its_variants_and_draws_them(tmp_path):
    table = tmp_path / "bracket.csv"
    subprocess.run([sys.executable, os.path.join(EXAMPLES, "python", "bracket_study.py"), "--heights", "5,20",
                    "--csv", str(table), "--pictures", str(tmp_path / "bracket"), "--threads", "1"],
                   check=True, capture_output=True, text=True, timeout=120, cwd=tmp_path)
    with open(table, newline="") as f:
        rows = list(csv.DictReader(f))
    assert [float(r["height"]) for r in rows] == [5, 20]
    # Steel through the insulation adds to psi, the more the higher it is.
    assert 0 < float(rows[0]["dpsi"]) < float(rows[1]["dpsi"])
    assert all(r["converged"] == "1" for r in rows)
    for height in ("5", "20"):
        assert (tmp_path / f"bracket-{height}.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
