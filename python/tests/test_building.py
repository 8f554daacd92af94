"""Building a model from Python: grid planes, blocks, colour rules, through the program's edits."""
import numpy as np
import pytest

import velda


@pytest.fixture
def model(junction):
    """The floor junction: 17 x 1 x 32 cells, eight blocks, a cavity (colour 14) without rule."""
    return velda.open(junction)


def refusal(call, *args):
    """The RefusedError a call raises."""
    with pytest.raises(velda.RefusedError) as caught:
        call(*args)
    return caught.value


def test_planes_insert_move_and_delete_keep_blocks_in_place(model):
    x = model.planes("x")
    assert x.shape == (18,) and x[0] == 0 and x[4] == 340
    cavity = model.block(3)
    assert cavity == velda.Block(14, x=(3, 4), y=(0, 1), z=(0, 32))
    assert model.insert_plane("x", 320) == 4
    assert model.planes("x")[4] == 320 and model.shape == (18, 1, 32)
    assert model.block(3).x == (3, 5)  # the cavity keeps its coordinates: one plane more across it
    model.move_plane("x", 4, 330)
    assert model.planes("x")[3:6].tolist() == [300, 330, 340]
    model.delete_plane("x", 4)
    assert np.array_equal(model.planes("x"), x) and model.block(3) == cavity
    assert model.modified


@pytest.mark.parametrize(
    "edit, args, number, text",
    [
        ("insert_plane", ("x", 2000), 1206, "De coördinaat 2000 ligt buiten het object: de X-as loopt van 0 tot 1640."),
        ("insert_plane", ("x", 340), 1207, "Op de coördinaat 340 ligt al vlak 4 van de X-as."),
        ("delete_plane", ("z", 0), 1208, "Vlak 0 is een buitenvlak van de Z-as en kan niet verwijderd worden."),
        ("delete_plane", ("x", 3), 1209,
         "Vlak 3 van de X-as kan niet verwijderd worden: blok 3 begint of eindigt erop."),
        ("delete_plane", ("z", 18), 1209,
         "Vlak 18 van de Z-as kan niet verwijderd worden: blok 8 begint of eindigt erop."),
        ("move_plane", ("x", 4, 300), 2250, "Vlak 4 van de X-as kan alleen tussen 300 en 440 liggen: 300 geweigerd."),
        ("move_plane", ("x", 17, 1700), 2251,
         "Vlak 17 is een buitenvlak van de X-as en kan niet verschoven worden."),
    ],
    ids=["insert-outside", "insert-existing", "delete-outer", "delete-block-side", "delete-block-8",
         "move-onto-neighbour", "move-outer"],
)
def test_plane_refusals_carry_the_programs_message_and_change_nothing(model, edit, args, number, text):
    before = [model.planes(a).tolist() for a in "xyz"]
    error = refusal(getattr(model, edit), *args)
    assert (error.number, str(error)) == (number, text)
    assert [model.planes(a).tolist() for a in "xyz"] == before and not model.modified


def test_plane_index_and_axis_errors_are_python_errors(model):
    with pytest.raises(IndexError):
        model.delete_plane("x", 18)
    with pytest.raises(IndexError):
        model.move_plane("y", -1, 0.5)
    with pytest.raises(ValueError):
        model.planes("w")


def test_blocks_add_change_move_and_delete(model):
    brick = model.block(2)
    at = model.add_block(12, x=(2, 3), y=(0, 1), z=(0, 10))
    assert at == 8 and model.block_count == 9 and model.block(-1).colour == 12
    model.set_block(-1, x=(3, 5), z=(5, 6))  # both ends past the old ones at once
    assert model.block(8) == velda.Block(12, x=(3, 5), y=(0, 1), z=(5, 6))
    model.move_block(8, -1)
    assert model.block(7).colour == 12 and model.block(8).colour == 15
    model.delete_block(7)
    assert model.block_count == 8 and model.block(2) == brick
    assert model.add_block(10, (0, 1), (0, 1), (0, 1), index=0) == 0 and model.block(1).colour == 2


@pytest.mark.parametrize(
    "colour, x, z, number, text",
    [
        (99, (0, 1), (0, 1), 1215,
         "Kleur 99 is niet in gebruik: kies een kleur uit de kleurentabel of Nieuwe kleur..."),
        (12, (0, 18), (0, 1), 1203, "Het blok ligt buiten het rooster: x2 = 18, maar de X-as heeft de vlakken 0 tot 17."),
        (12, (-1, 2), (0, 1), 1203, "Het blok ligt buiten het rooster: x1 = -1, maar de X-as heeft de vlakken 0 tot 17."),
        (12, (3, 2), (0, 1), 1204, "Het blok is omgekeerd: x1 = 3 ligt voorbij x2 = 2."),
        (12, (2, 3), (4, 4), 1205, "Het blok heeft geen dikte in Z: z1 en z2 zijn beide 4."),
        (300, (0, 1), (0, 1), 1214, "Kleurnummer 300 bestaat niet: kies 0 tot 255."),
    ],
    ids=["unused-colour", "beyond-grid", "negative", "reversed", "no-thickness", "no-such-colour"],
)
def test_block_refusals_leave_the_list_as_it_was(model, colour, x, z, number, text):
    before = model.blocks()
    for edit in (lambda: model.add_block(colour, x, (0, 1), z), lambda: model.set_block(2, colour, x, None, z)):
        error = refusal(edit)
        assert (error.number, str(error)) == (number, text)
    assert model.blocks() == before and not model.modified


def test_block_positions_beyond_the_list_are_index_errors(model):
    for edit in (lambda: model.block(8), lambda: model.set_block(-9, colour=12), lambda: model.delete_block(8),
                 lambda: model.move_block(0, -1), lambda: model.add_block(12, (0, 1), (0, 1), (0, 1), index=10)):
        with pytest.raises(IndexError):
            edit()


def test_a_block_of_a_new_colour_is_calculated(model):
    base = model.solve(threads=1).quantities["psi"]
    steel = model.new_colour("material")
    assert (steel.number, steel.type, steel.name, steel.used) == (0, "material", "Nieuw materiaal", True)
    steel.lamb = 50
    model.add_block(steel.number, x=(2, 6), y=(0, 1), z=(15, 17))  # a bracket through the wall
    assert model.solve(threads=1).quantities["psi"] > base


def test_rules_set_h_and_cavity_lambda_at_once(model):
    outside = model.colour(2)
    assert outside.rule == 3 and outside.hglo == 25
    outside.rule = 2
    assert outside.hglo == 5
    cavity = model.colour(14)
    cavity.rule = 1  # heat flow along X
    thin = cavity.lamb
    assert thin != pytest.approx(0.17)
    with pytest.raises(velda.RefusedError):
        cavity.lamb = 0.2  # the rule sets λ now, as the colours table keeps it read-only
    model.move_plane("x", 4, 380)  # a wider cavity
    assert cavity.lamb > thin


@pytest.mark.parametrize(
    "colour, rule, text",
    [
        (2, 4, "Kleur 2 (omgeving) neemt regel 4 niet: kies 0 tot en met 3."),
        (14, 13, "Kleur 14 (spouw) neemt regel 13 niet: kies 0 tot en met 12."),
        (12, 1, "Kleur 12 (materiaal) neemt regel 1 niet: kies 0."),
        (14, -1, "Kleur 14 (spouw) neemt regel -1 niet: kies 0 tot en met 12."),
    ],
    ids=["environment", "cavity", "material", "negative"],
)
def test_rule_refusals(model, colour, rule, text):
    error = refusal(setattr, model.colour(colour), "rule", rule)
    assert (error.number, str(error)) == (2252, text)
    assert not model.modified


def test_an_edited_model_saves_and_opens_the_same(model, tmp_path):
    model.insert_plane("z", 1735)
    model.add_block(12, x=(6, 8), y=(0, 1), z=(18, 19))
    model.colour(14).rule = 1
    model.save(tmp_path / "built.vdt")
    again = velda.open(tmp_path / "built.vdt")
    assert again.blocks() == model.blocks()
    assert np.array_equal(again.planes("z"), model.planes("z"))
    # The model file keeps reals in six digits ("%g").
    assert again.colour(14).rule == 1 and again.colour(14).lamb == pytest.approx(model.colour(14).lamb, rel=1e-5)


def test_a_block_takes_a_new_colour_in_one_edit(model):
    colour = model.give_block_new_colour(6, "material")  # the floor slab
    assert model.block(6).colour == colour.number and colour.used
    colour.lamb = 1.0
    assert model.colour(10).used  # the slab's old colour stays in the table
    with pytest.raises(ValueError):
        model.give_block_new_colour(0, "glass")
    with pytest.raises(IndexError):
        model.give_block_new_colour(8)


def test_no_free_colour_refuses_the_whole_edit(model):
    while True:
        try:
            model.new_colour("material")
        except velda.RefusedError as full:
            assert full.number == 1213
            break
    before = model.blocks()
    with pytest.raises(velda.RefusedError) as caught:
        model.give_block_new_colour(2)
    assert caught.value.number == 1213 and model.blocks() == before
