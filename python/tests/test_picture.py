"""Pictures from Python: the files velda-cli writes, byte for byte, and its refusals."""
import numpy as np
import pytest

import velda
from conftest import run_cli


@pytest.fixture
def saved(junction):
    """The floor junction calculated by the module and saved with its results file."""
    model = velda.open(junction)
    model.solve(threads=1)
    model.save()
    return junction


CASES = [
    ({}, []),
    ({"projection": 2, "fill": "temperatures", "isotherms": True, "size": (400, 300)},
     ["--projection", "2", "--fill", "temperatures", "--isotherms", "--size", "400x300"]),
    ({"projection": 2, "fill": "fluxes", "flux_lines": True, "raster": True, "legend": False, "size": (320, 240)},
     ["--projection", "2", "--fill", "fluxes", "--flux-lines", "--raster", "--no-legend", "--size", "320x240"]),
    ({"fill": "boundary", "object_lines": False, "azimuth": 45, "altitude": -20, "size": (300, 300),
      "font_size": 20, "cut": (2, 17, 0, 1, 10, 32)},
     ["--fill", "boundary", "--no-object-lines", "--azimuth", "45", "--altitude", "-20", "--size", "300x300",
      "--font-size", "20", "--cut", "2,17,0,1,10,32"]),
    ({"projection": 5, "fill": "patterns", "size": (250, 200)},
     ["--projection", "5", "--fill", "patterns", "--size", "250x200"]),
]


@pytest.mark.parametrize("suffix", ["png", "bmp"])
@pytest.mark.parametrize("options, cli", CASES, ids=["default", "isotherms", "fluxes", "perspective", "patterns"])
def test_pictures_are_velda_clis_files(saved, tmp_path, suffix, options, cli):
    model = velda.open(saved, results=True)
    ours, theirs = tmp_path / f"ours.{suffix}", tmp_path / f"theirs.{suffix}"
    model.picture(ours, **options)
    run_cli("picture", str(saved), "-o", str(theirs), *cli)
    assert ours.read_bytes() == theirs.read_bytes()


def test_a_solved_model_draws_its_own_field_and_keeps_its_cut_box(saved, tmp_path):
    model = velda.open(saved)  # without results: calculated here
    model.solve(threads=1)
    model.picture(tmp_path / "solved.png", projection=2, fill="temperatures", cut=(0, 17, 0, 1, 0, 20))
    run_cli("picture", str(saved), "-o", str(tmp_path / "cli.png"), "--projection", "2", "--fill", "temperatures",
            "--cut", "0,17,0,1,0,20")
    assert (tmp_path / "solved.png").read_bytes() == (tmp_path / "cli.png").read_bytes()
    # The cut box was this picture's only: the next one without it is the whole model again.
    model.picture(tmp_path / "whole.png", projection=2, fill="temperatures")
    run_cli("picture", str(saved), "-o", str(tmp_path / "cli-whole.png"), "--projection", "2", "--fill",
            "temperatures")
    assert (tmp_path / "whole.png").read_bytes() == (tmp_path / "cli-whole.png").read_bytes()


def test_pdf_is_one_page(saved, tmp_path):
    velda.open(saved, results=True).picture(tmp_path / "page.pdf", fill="temperatures")
    data = (tmp_path / "page.pdf").read_bytes()
    assert data.startswith(b"%PDF") and data.count(b"/Type /Page") - data.count(b"/Type /Pages") == 1


@pytest.mark.parametrize(
    "options, number, text",
    [
        ({"fill": "temperatures"}, 1105,
         "fill='temperatures' vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"),
        ({"isotherms": True, "projection": 1}, 1105,
         "isotherms=True vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"),
        ({"fill": "patterns"}, 1103, "fill='patterns' kan alleen in een doorsnede (--projection 1..6)"),
        ({"fill": "boundary", "projection": 3}, 1104, "fill='boundary' kan alleen in het perspectief (--projection 0)"),
        ({"cut": (0, 18, 0, 1, 0, 32)}, 1107, "--cut: op de X-as moeten de vlakken voldoen aan 0 <= min < max <= 17"),
    ],
    ids=["no-field", "isotherms-no-field", "patterns-perspective", "boundary-section", "cut-beyond"],
)
def test_picture_refusals_write_nothing(junction, tmp_path, options, number, text):
    model = velda.open(junction)
    with pytest.raises(velda.RefusedError) as caught:
        model.picture(tmp_path / "refused.png", **options)
    assert caught.value.number == number and str(caught.value) == text
    assert not (tmp_path / "refused.png").exists()


@pytest.mark.parametrize(
    "options",
    [{"fill": "rainbow"}, {"projection": 7}, {"size": (0, 10)}, {"azimuth": 400}, {"cut": (1, 2)},
     {"font_size": 2.5}],
    ids=["fill", "projection", "size", "azimuth", "cut", "font-size"],
)
def test_bad_picture_options_are_value_errors(junction, tmp_path, options):
    with pytest.raises(ValueError):
        velda.open(junction).picture(tmp_path / "bad.png", **options)


def test_a_failed_write_is_a_velda_error(junction, tmp_path):
    with pytest.raises(velda.VeldaError) as caught:
        velda.open(junction).picture(tmp_path / "no" / "such" / "folder.png", size=(50, 50))
    assert caught.value.number == 1004 and not isinstance(caught.value, velda.RefusedError)


def test_colour_table_is_a_dict_of_arrays_by_colour(junction):
    result = velda.open(junction).solve(threads=1)
    table = result.colour_table
    assert list(table) == ["number", "name", "environment", "tmin", "tmax", "heat_in", "heat_out"]
    assert table["number"].tolist() == sorted(result.colours) and table["number"].dtype == np.int32
    assert len({len(a) for a in table.values()}) == 1
    for row, number in enumerate(table["number"]):
        c = result.colours[int(number)]
        assert table["name"][row] == c["name"] and table["tmin"][row] == c["tmin"]
        if table["environment"][row]:
            assert table["heat_in"][row] == c["heat_in"]
        else:
            assert np.isnan(table["heat_out"][row])
    # The heat that enters leaves again.
    assert table["heat_in"][table["environment"]].sum() == pytest.approx(
        table["heat_out"][table["environment"]].sum(), rel=1e-6)


def test_results_beside_the_model_are_read_only_when_asked(saved, tmp_path):
    stored = velda.open(saved, results=True).quantities()
    solved = velda.open(saved).solve(threads=1).quantities
    # The results file keeps the per-colour heat flows in six digits (psi, a difference, in four).
    assert stored.keys() == solved.keys() and all(stored[k] == pytest.approx(solved[k], rel=1e-4) for k in stored)
    with pytest.raises(velda.RefusedError):
        velda.open(saved).quantities()
    json_model = tmp_path / "junction.json"
    velda.open(saved).save(json_model)
    with pytest.raises(ValueError):
        velda.open(json_model, results=True)
