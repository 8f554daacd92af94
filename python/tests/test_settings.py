"""The settings behind the result list: flanking elements and report options, without a new calculation."""
import pytest

import velda
from conftest import run_cli


@pytest.fixture
def solved(junction):
    """The floor junction, calculated once."""
    model = velda.open(junction)
    return model, model.solve(threads=1)


def test_flanking_edits_change_psi_and_keep_the_field(solved):
    model, result = solved
    assert model.quantities() == result.quantities
    first = model.flanking(1)
    assert first.area == (6, 6, 0, 1, 18, 32) and first.area_check == "valid"
    assert first.uline_check == "valid" and first.U == result.quantities["U1"]
    assert first.A == pytest.approx(result.quantities["l1"], rel=1e-6)  # l1 = A per metre of depth
    first.area = (6, 6, 0, 1, 20, 32)  # a shorter flanking wall
    assert first.A == pytest.approx(1.2, rel=1e-6)
    changed = model.quantities()
    assert changed["l1"] == pytest.approx(first.A, rel=1e-6) and changed["psi"] > result.quantities["psi"]
    assert changed["Q2D"] == result.quantities["Q2D"]  # the same field
    assert result.temperatures.shape == (18, 2, 33)


def test_undefined_and_unusable_boxes_are_kept_with_their_reason(solved):
    model, _ = solved
    third = model.flanking(3)
    assert (third.area, third.uline, third.area_check, third.A) == (None, None, "undefined", 0)
    third.area = (6, 8, 0, 1, 18, 32)  # three extents: no plane
    assert third.area == (6, 8, 0, 1, 18, 32) and third.area_check == "not_in_one_plane" and third.A == 0
    third.uline = (3, 9, 0, 0, 5, 5)  # starts in the brick, not in an environment
    assert third.uline_check == "no_start_environment" and third.U == 0
    third.clear()
    assert (third.area, third.uline) == (None, None)
    model.flanking(2).uline = None
    assert model.flanking(2).uline is None


@pytest.mark.parametrize(
    "box, text",
    [
        ((6, 6, 0, 1, 18, 33), "Flankerend element 1: vlak 33 ligt buiten de Z-as (vlakken 0 tot 32)."),
        ((-1, 6, 0, 1, 18, 32), "Flankerend element 1: vlak -1 ligt buiten de X-as (vlakken 0 tot 17)."),
    ],
    ids=["beyond", "negative"],
)
def test_flanking_refusals(solved, box, text):
    model, _ = solved
    with pytest.raises(velda.RefusedError) as caught:
        model.flanking(1).area = box
    assert (caught.value.number, str(caught.value)) == (2253, text)
    assert model.flanking(1).area == (6, 6, 0, 1, 18, 32)


def test_flanking_numbers_and_shapes(solved):
    model, _ = solved
    for number in (0, 4):
        with pytest.raises(IndexError):
            model.flanking(number)
    with pytest.raises(ValueError):
        model.flanking(1).area = (1, 2, 3)


def test_report_options_choose_the_result_list_and_are_saved(solved, tmp_path):
    model, result = solved
    options = model.report_options
    assert (options.rptf, options.naue, options.freq, options.vkls) == (True, "Ugevel", pytest.approx(0.65), 3)
    options.rptq = False
    options.naue = "Uwand"
    assert "Ueq" not in model.quantities() and model.quantities()["Uwand"] == result.quantities["Ugevel"]
    options.freq = 0.7
    options.vkls = 4
    model.save(tmp_path / "options.vdt")
    # The assessment of velda-cli reads them from the file, with the results saved beside it.
    assessment = run_cli("assess", str(tmp_path / "options.vdt")).stdout
    assert "Eis fRsi >= 0.700" in assessment and "vochtklasse 4" in assessment
    again = velda.open(tmp_path / "options.vdt").report_options
    assert (again.rptq, again.naue, again.freq, again.vkls) == (False, "Uwand", pytest.approx(0.7), 4)


@pytest.mark.parametrize(
    "name, value, number, text",
    [
        ("freq", 0, 1603, "Vereiste temperatuurfactor 0: kies een getal boven 0 en ten hoogste 1"),
        ("freq", 1.5, 1603, "Vereiste temperatuurfactor 1.5: kies een getal boven 0 en ten hoogste 1"),
        ("vkls", 6, 1602, "Vochtklasse 6: kies 1 tot en met 5"),
        ("naue", " ", 2254, "Geef de eigen U-waarde een naam."),
        ("naue", "U中", 2256, 'Het teken "中" kan niet in de naam worden opgeslagen.'),
        ("naue", "U" * 250, 2255, "De naam is te lang."),
    ],
    ids=["freq-zero", "freq-above-1", "vkls-6", "naue-empty", "naue-cjk", "naue-long"],
)
def test_report_option_refusals(solved, name, value, number, text):
    model, _ = solved
    with pytest.raises(velda.RefusedError) as caught:
        setattr(model.report_options, name, value)
    assert (caught.value.number, str(caught.value)) == (number, text)
    assert not model.modified


def test_quantities_need_a_field(junction):
    model = velda.open(junction)
    with pytest.raises(velda.RefusedError) as caught:
        model.quantities()
    assert caught.value.number == 2257
    model.solve(threads=1)
    model.colour(12).lamb = 0.03
    with pytest.raises(velda.RefusedError):
        model.quantities()  # an edit drops the results


def test_h_for_f_lowers_the_temperature_factor(junction):
    model = velda.open(junction)
    f = model.solve(threads=1).quantities["f"]
    inside = model.colour(1)
    assert inside.hfrs == 0  # the same as h
    inside.hfrs = 4.0  # Rsi 0.25 m².K/W for the temperature factor
    lower = model.solve(threads=1).quantities["f"]
    assert lower < f
    inside.hfrs = None
    assert inside.hfrs == 0
    for colour, value, number in ((12, 4.0, 1800), (1, -1.0, 1606)):
        with pytest.raises(velda.RefusedError) as caught:
            model.colour(colour).hfrs = value
        assert caught.value.number == number
