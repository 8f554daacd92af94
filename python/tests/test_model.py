"""velda as a Python user meets it: opening, changing, calculating and saving a model."""
import json
import os
import shutil
import signal
import threading

import numpy as np
import pytest

import velda
from conftest import EXAMPLES, run_cli


def test_results_equal_velda_cli_bit_for_bit(tmp_path, junction):
    # velda-cli calculates one copy and saves it; the module calculates the other and saves it.
    other = tmp_path / "other.vdt"
    shutil.copy(junction, other)
    cli = json.loads(run_cli("solve", str(junction), "--json").stdout)
    model = velda.open(other)
    result = model.solve()
    model.save()
    assert result.quantities == {q["label"]: q["value"] for q in cli["quantities"]}
    assert result.iterations == cli["iterations"] and result.nodes == cli["N"]
    # The results files hold every temperature in full.
    assert (tmp_path / "other.sol").read_bytes() == (tmp_path / "junction.sol").read_bytes()


def test_json_and_model_file_give_the_same_result(tmp_path):
    from_json = velda.open(os.path.join(EXAMPLES, "floor_junction.json")).solve()
    from_model = velda.open(os.path.join(EXAMPLES, "floor_junction.vdt")).solve()
    assert from_json.quantities == from_model.quantities
    assert np.array_equal(from_json.node_temperatures, from_model.node_temperatures)


def test_temperatures_are_views_that_outlive_edits_and_the_model(junction):
    model = velda.open(junction)
    nx, ny, nz = model.shape
    result = model.solve(threads=1)
    nodes = result.node_temperatures
    numbers = result.node_numbers
    assert not nodes.flags.owndata and not nodes.flags.writeable
    assert numbers.shape == (nx + 1, ny + 1, nz + 1)
    field = result.temperatures
    assert field.shape == (nx + 1, ny + 1, nz + 1)
    has = numbers >= 0
    assert np.array_equal(field[has], nodes[numbers[has]])
    assert np.isnan(field[~has]).all()
    before = nodes.copy()
    # An edit and a new calculation leave the old arrays as they were.
    model.colour(12).lamb = 0.025
    second = model.solve(threads=1)
    assert np.array_equal(nodes, before)
    assert not np.array_equal(second.node_temperatures, before)
    del model, result, second
    assert np.array_equal(nodes, before) and numbers.shape == field.shape


def test_insulation_lowers_psi_and_raises_f(junction):
    model = velda.open(junction)
    psi, f = [], []
    for lamb in (0.045, 0.035, 0.025):
        model.colour(12).lamb = lamb
        q = model.solve().quantities
        psi.append(q["psi"])
        f.append(q["f"])
    assert psi[0] > psi[1] > psi[2] and f[0] < f[1] < f[2]
    assert model.colour(12).lamb == pytest.approx(0.025)


@pytest.mark.parametrize(
    "colour, name, value, number",
    [(12, "lamb", 0, 1801), (12, "lamb", -0.1, 1801), (12, "lamb", float("nan"), 1801), (12, "lamb", 1e300, 1801),
     (1, "hglo", -1, 1800), (12, "temp", 20, 1800), (1, "lamb", 1, 1800), (7, "lamb", 1, 1215)],
    ids=["lamb0", "lambNegative", "lambNaN", "lambHuge", "hgloOfRule", "tempOfMaterial", "lambOfEnvironment",
         "unusedColour"])
def test_refused_values_raise_with_message_and_number(junction, colour, name, value, number):
    model = velda.open(junction)
    before = getattr(model.colour(colour), name)
    with pytest.raises(velda.RefusedError) as refused:
        setattr(model.colour(colour), name, value)
    assert refused.value.number == number
    assert "Kleur" in str(refused.value)
    assert isinstance(refused.value, ValueError) and isinstance(refused.value, velda.VeldaError)
    assert getattr(model.colour(colour), name) == before or np.isnan(before)
    assert not model.modified


def test_names_and_widths_round_trip_through_json_and_model_files(tmp_path, junction):
    model = velda.open(junction)
    model.colour(12).name = "Minerale wol, dichtheid 32 kg/m³ (é)"
    with pytest.raises(velda.RefusedError) as refused:
        model.colour(12).name = "twee\nregels"
    assert refused.value.number == 1804
    count = model.interval_count("x")
    widths = [model.width("x", i) for i in range(1, count + 1)]
    model.set_width("x", 2, widths[1] + 50)
    for bad, number in ((0, 1806), (-5, 1806)):
        with pytest.raises(velda.RefusedError) as refused:
            model.set_width("x", 2, bad)
        assert refused.value.number == number
    with pytest.raises(velda.RefusedError) as refused:
        model.set_width("x", count + 1, 10)
    assert refused.value.number == 1805
    with pytest.raises(ValueError):
        model.set_width("w", 1, 10)
    for name in ("copy.json", "copy.vdt"):
        model.save(tmp_path / name)
        back = velda.open(tmp_path / name)
        assert back.colour(12).name == "Minerale wol, dichtheid 32 kg/m³ (é)"
        assert back.width("x", 2) == widths[1] + 50
        assert back.cell_widths("x") == model.cell_widths("x")


def test_file_failures_raise_the_programs_messages(tmp_path, junction):
    with pytest.raises(velda.VeldaError) as failed:
        velda.open(tmp_path / "missing.vdt")
    assert failed.value.number == 292 and "missing.vdt" in str(failed.value)
    broken = tmp_path / "broken.vdt"
    broken.write_bytes(junction.read_bytes()[:200])
    with pytest.raises(velda.VeldaError) as failed:
        velda.open(broken)
    assert failed.value.number in (293, 302)
    bad_json = tmp_path / "bad.json"
    bad_json.write_text('{"grun": "x"}')
    with pytest.raises(velda.VeldaError):
        velda.open(bad_json)
    model = velda.open(junction)
    with pytest.raises(velda.VeldaError) as failed:
        model.save(tmp_path / "no-such-folder" / "m.vdt")
    assert failed.value.number == 1004
    assert junction.read_bytes() == open(os.path.join(EXAMPLES, "floor_junction.vdt"), "rb").read()


def test_progress_callback_sees_the_iteration_and_can_stop_it(junction):
    model = velda.open(junction)
    seen = []
    model.solve(progress=seen.append)
    assert seen and seen[0]["stage"] == "started" and seen[0]["nodes"] > 0
    assert {"cycle", "iteration", "max_delta_t", "object_divergence"} <= set(seen[-1])

    def stop(values):
        if values["stage"] != "started":
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        model.solve(progress=stop)

    def fail(values):
        raise RuntimeError("callback failed")

    with pytest.raises(RuntimeError, match="callback failed"):
        model.solve(progress=fail)
    # Nothing is left of the interrupted calculations; the next one runs as usual.
    assert model.solve().converged


def test_ctrl_c_stops_a_calculation_without_the_gil(tmp_path):
    # A calculation long enough to be interrupted: the balcony refined five times.
    big = tmp_path / "big.vdt"
    run_cli("refine", os.path.join(EXAMPLES, "balcony.vdt"), "--factor", "5", "-o", str(big))
    model = velda.open(big)
    # The timer thread runs because the calculation released the GIL.
    timer = threading.Timer(0.05, lambda: os.kill(os.getpid(), signal.SIGINT))
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        model.solve(threads=1)
    timer.join()
    with pytest.raises(ValueError):
        model.solve(threads=0)


def test_every_function_has_a_docstring():
    missing = []
    for owner in (velda, velda.Model, velda.Colour, velda.Result):
        for name in dir(owner):
            if name.startswith("_"):
                continue
            member = getattr(owner, name)
            if not (getattr(member, "__doc__", None) or "").strip():
                missing.append(f"{owner.__name__}.{name}")
    assert not missing
    assert "velda.open" in velda.__doc__


def test_reports_equal_velda_clis(tmp_path, junction):
    model = velda.open(junction)
    with pytest.raises(velda.RefusedError) as refused:
        model.report("results")
    assert refused.value.number == 1102
    with pytest.raises(ValueError):
        model.report("summary")
    model.solve()
    model.save()
    for kind in ("input", "results", "analysis"):
        assert model.report(kind, text=True) == run_cli("report", str(junction), "--kind", kind, "--text").stdout
    model.report("results", tmp_path / "r.rtf")
    assert (tmp_path / "r.rtf").read_bytes() == model.report("results")
    assert (tmp_path / "r.rtf").read_bytes().startswith(b"{\\rtf1")
