// The grid planes and the blocks of a Model: read them, and edit them through the core's edits,
// whose refusals come back as RefusedError.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "core/model/block_edits.h"
#include "core/model/grid_planes.h"
#include "python/bindings.h"
#include "python/python_model.h"
#include "study/model_variation.h"

namespace velda::python {

namespace py = pybind11;

namespace {

using ModelPtr = std::shared_ptr<ModelState>;
using Extent = std::pair<int, int>;

/// Raises the first message an edit showed, or a RefusedError without number when it showed none.
[[noreturn]] void raiseRefusal(const CollectingSink& sink, const char* what)
{
    // Id 0 marks a sink that received nothing; `what` is used only then.
    raiseMessage(sink.first.id ? sink.first : Message{0, what}, true);
}

/// The edit's tail: the colour rules follow the new geometry, as the tables apply them.
void edited(ModelState& s) { applyRulesAfterEdit(*s.store); }

// An axis of n cells has n + 1 planes, so n itself is valid: with 10 cells, 0 to 10 pass and 11
// raises IndexError. Negative numbers are refused and do not count from the end as block positions
// do.
int planeIndex(const ModelState& s, int axis, int plane)
{
    const int n = s.store->axis(axis).n;
    if (plane < 0 || plane > n)
        throw py::index_error("plane " + std::to_string(plane) + " is not a plane of the " + axisName(axis) +
                              " axis (0 to " + std::to_string(n) + ")");
    return plane;
}

/// A block list position, counted from the end when negative as Python lists count.
int blockIndex(const ModelState& s, int index, bool end = false)
{
    // With 5 blocks, -1 becomes 4 and -5 becomes 0, while -6 is still negative after the addition
    // and raises IndexError. Position 5, just past the last block, passes only with `end` set,
    // which an insertion needs in order to append.
    const int count = s.store->blockCount;
    if (index < 0) index += count;
    if (index < 0 || index > count || (index == count && !end))
        throw py::index_error("block " + std::to_string(index) + " is not in the list of " + std::to_string(count) +
                              " blocks");
    return index;
}

/// A block from a colour and three extents; an index beyond the grid or below 0 is refused as
/// the core refuses a block beyond the grid, naming the field.
Block makeBlock(const ModelState& s, int colour, const Extent& x, const Extent& y, const Extent& z)
{
    // Tested before the cast to 8 bits below, which would turn 256 into 0 and pick another colour
    // without notice.
    if (colour < 0 || colour > 255)
        raiseMessage({MsgBadColourNumber, formatMessage(MsgBadColourNumber, {colour})}, true);
    // The fields are tested in the order x1, x2, y1, y2, z1, z2, and the first bad one is
    // reported. Its name is put together from the two counters: a = 1 and k = 1 give "y2".
    // Reversed extents and those without thickness pass this loop; the edit that receives the
    // block has to judge them.
    const Extent* e[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a) {
        const int n = s.store->axis(a).n;
        const std::string name(1, char('x' + a));
        for (int k = 0; k < 2; ++k) {
            const int v = k ? e[a]->second : e[a]->first;
            if (v < 0 || v > n)
                raiseMessage({MsgBlockOutsideGrid,
                              formatMessage(MsgBlockOutsideGrid, {name + char('1' + k), v, axisName(a), n})},
                             true);
        }
    }
    // The casts lose nothing as long as n is at most 65535, since each value has been held within
    // 0..n by now.
    return Block{uint8_t(colour),    uint16_t(x.first), uint16_t(x.second), uint16_t(y.first),
                 uint16_t(y.second), uint16_t(z.first), uint16_t(z.second)};
}

// The text has the form of the constructor call with its keyword names, such as
// velda.Block(colour=3, x=(0, 4), y=(0, 2), z=(1, 5)), so it can be evaluated to get an equal
// block.
std::string blockRepr(const Block& b)
{
    auto pair = [](int lo, int hi) { return "(" + std::to_string(lo) + ", " + std::to_string(hi) + ")"; };
    return "velda.Block(colour=" + std::to_string(b.colour) + ", x=" + pair(b.x1, b.x2) + ", y=" + pair(b.y1, b.y2) +
           ", z=" + pair(b.z1, b.z2) + ")";
}

}  // namespace

// Needs `Model` to be in the module already, so it must run after the function that registers that
// class. `Block` is registered ahead of the methods that take or return it, which lets pybind11
// show its Python name in their signatures.
void bindGeometry(py::module_& m)
{
    py::class_<Block>(m, "Block",
                      "A box of cells painted with one colour: cells x[0] <= i < x[1], y[0] <= j < y[1], "
                      "z[0] <= k < z[1], in plane indices. A value; change a model's block with Model.set_block.")
        .def(py::init([](int colour, const Extent& x, const Extent& y, const Extent& z) {
                 // No model is known here, so only what the narrow fields can hold is tested:
                 // without this, 65536 would wrap to 0. The loop also catches a negative colour;
                 // one from 256 to 65535 gets through it and is caught by the next test.
                 for (int v : {colour, x.first, x.second, y.first, y.second, z.first, z.second})
                     if (v < 0 || v > 65535) throw py::value_error("block values are 0 to 65535 (colours to 255)");
                 if (colour > 255) throw py::value_error("a colour number is 0 to 255");
                 return Block{uint8_t(colour),    uint16_t(x.first), uint16_t(x.second), uint16_t(y.first),
                              uint16_t(y.second), uint16_t(z.first), uint16_t(z.second)};
             }),
             py::arg("colour"), py::arg("x"), py::arg("y"), py::arg("z"),
             "A block of colour `colour` over the planes x=(x1, x2), y=(y1, y2), z=(z1, z2). Whether it fits a "
             "model is checked when it is given to one.")
        .def_property_readonly(
            "colour", [](const Block& b) { return int(b.colour); }, "The colour number.")
        .def_property_readonly(
            "x", [](const Block& b) { return Extent(b.x1, b.x2); },
            "(first, last): the planes the block spans along X.")
        .def_property_readonly(
            "y", [](const Block& b) { return Extent(b.y1, b.y2); },
            "(first, last): the planes the block spans along Y.")
        .def_property_readonly(
            "z", [](const Block& b) { return Extent(b.z1, b.z2); },
            "(first, last): the planes the block spans along Z.")
        .def("__eq__", [](const Block& a, const Block& b) { return a == b; })
        .def("__hash__",
             [](const Block& b) { return py::hash(py::make_tuple(b.colour, b.x1, b.x2, b.y1, b.y2, b.z1, b.z2)); })
        .def("__repr__", &blockRepr);

    // Takes the class object that exists and adds methods to it. Declaring a second py::class_ for
    // the same C++ type would make pybind11 fail when the module is imported. The holder type must
    // be the one the class was registered with.
    py::class_<ModelState, ModelPtr> model = py::reinterpret_borrow<py::class_<ModelState, ModelPtr>>(m.attr("Model"));
    // The edits below share one order: the arguments are checked, `retireField` is called, the
    // core makes the edit, and `edited` brings the colour rules up to date. Errors found in the
    // first step leave the model as it was. A new edit should keep this order.
    model
        .def(
            "planes",
            [](const ModelState& s, const py::object& axis) {
                const Axis& a = s.store->axis(axisNumber(axis));
                // One element more than there are cells: 3 cells give 4 coordinates. The array
                // owns its memory, so writing to it in Python does not move a plane, and a later
                // edit does not change an array handed out before.
                py::array_t<double> out(py::ssize_t(a.n) + 1);
                double* p = out.mutable_data();
                for (int i = 0; i <= a.n; ++i) p[i] = a.planeCoordinate(i);
                return out;
            },
            py::arg("axis"),
            "The coordinates of the grid planes 0..n along `axis` ('x', 'y' or 'z'), model units, as a NumPy "
            "array (a copy). Cell i lies between planes i and i+1.")
        .def(
            "insert_plane",
            [](ModelState& s, const py::object& axis, double coordinate) {
                const int a = axisNumber(axis);
                CollectingSink sink;
                s.retireField();
                // Filled in by `insertPlane` through the pointer. The starting value -1 does not
                // reach Python on a refusal, because `raiseRefusal` leaves by an exception.
                int plane = -1;
                if (!insertPlane(*s.store, a, coordinate, sink, &plane)) raiseRefusal(sink, "plane refused");
                edited(s);
                return plane;
            },
            py::arg("axis"), py::arg("coordinate"),
            "Inserts a plane on `axis` at `coordinate` (model units), splitting the cell it falls in, and returns "
            "its index. Blocks, the cut box and the flanking elements keep their place in the object (their "
            "plane indices are renumbered). Refused (RefusedError) outside the object, on an existing plane and "
            "beyond the capacity mcrd. Drops the results.")
        .def(
            "delete_plane",
            [](ModelState& s, const py::object& axis, int plane) {
                const int a = axisNumber(axis);
                // Called for its exception only; the result is the same number. Planes 0 and n
                // pass, since they exist, and are left to the core to refuse. The caller can thus
                // tell a plane that does not exist (IndexError) from one that may not be deleted
                // (RefusedError).
                planeIndex(s, a, plane);
                CollectingSink sink;
                s.retireField();
                if (!deletePlane(*s.store, a, plane, sink)) raiseRefusal(sink, "plane refused");
                edited(s);
            },
            py::arg("axis"), py::arg("plane"),
            "Deletes inner plane `plane` of `axis`, merging the two cells beside it. Refused (RefusedError) for the "
            "outer planes and while a block or a flanking element starts or ends on it; IndexError for no such "
            "plane. Drops the results.")
        .def(
            "move_plane",
            [](ModelState& s, const py::object& axis, int plane, double coordinate) {
                const int a = axisNumber(axis);
                // Only the plane number is checked here. Whether the coordinate lies between the
                // neighbouring planes is left to `movePlane`, whose message then reaches the
                // caller.
                planeIndex(s, a, plane);
                CollectingSink sink;
                s.retireField();
                if (!movePlane(*s.store, a, plane, coordinate, sink)) raiseRefusal(sink, "plane refused");
                edited(s);
            },
            py::arg("axis"), py::arg("plane"), py::arg("coordinate"),
            "Moves inner plane `plane` of `axis` to `coordinate` (model units): the two cells beside it change "
            "their widths, every other plane stays. Refused (RefusedError) for the outer planes and for a "
            "coordinate not strictly between the neighbouring planes. Drops the results.")
        .def_property_readonly(
            "block_count", [](const ModelState& s) { return int(s.store->blockCount); },
            "The number of blocks in the list.")
        .def(
            "blocks",
            [](const ModelState& s) { return std::vector<Block>(s.store->blockBegin(), s.store->blockEnd()); },
            "The blocks in painting order (a later block paints over an earlier one), as a list of velda.Block "
            "values. Positions in it are the `index` of the block edits; messages number blocks from 1.")
        .def(
            "block", [](const ModelState& s, int index) { return s.store->blocks[size_t(blockIndex(s, index))]; },
            py::arg("index"), "The block at list position `index` (from 0; negative counts from the end).")
        .def(
            "add_block",
            [](ModelState& s, int colour, const Extent& x, const Extent& y, const Extent& z, const py::object& at) {
                // None stands for the present count, which appends. With 5 blocks, None and 5 both
                // give 5, -1 gives 4, and 6 raises IndexError.
                const int index = at.is_none() ? s.store->blockCount : blockIndex(s, at.cast<int>(), true);
                // Built ahead of `retireField`, so a colour or plane number out of range is
                // refused before the model is touched.
                const Block b = makeBlock(s, colour, x, y, z);
                CollectingSink sink;
                s.retireField();
                if (!insertBlock(*s.store, index, b, sink)) raiseRefusal(sink, "block refused");
                edited(s);
                // The position from 0 after negative values were resolved: -1 in a list of 5
                // returns 4.
                return index;
            },
            py::arg("colour"), py::arg("x"), py::arg("y"), py::arg("z"), py::arg("index") = py::none(),
            "Adds a block of colour `colour` over the planes x=(x1, x2), y=(y1, y2), z=(z1, z2) at list position "
            "`index` (None: at the end, painted last) and returns its position. Refused (RefusedError): a colour "
            "not in use, a block beyond the grid, reversed or without thickness, more blocks than mblk. Drops the "
            "results.")
        .def(
            "set_block",
            [](ModelState& s, int index, const py::object& colour, const py::object& x, const py::object& y,
               const py::object& z) {
                const int i = blockIndex(s, index);
                // A reference into the model's own list, so it must be read in full before
                // `replaceBlock` changes that entry.
                const Block& old = s.store->blocks[size_t(i)];
                // Each argument left at None takes the old value, and a given extent replaces both
                // planes of its axis. For a block of colour 2 with x = (0, 4), giving only colour
                // 3 yields colour 3 with x still (0, 4). The merged block goes through the same
                // range checks as a new one, kept values included.
                const Block b = makeBlock(s, colour.is_none() ? old.colour : colour.cast<int>(),
                                          x.is_none() ? Extent(old.x1, old.x2) : x.cast<Extent>(),
                                          y.is_none() ? Extent(old.y1, old.y2) : y.cast<Extent>(),
                                          z.is_none() ? Extent(old.z1, old.z2) : z.cast<Extent>());
                CollectingSink sink;
                s.retireField();
                if (!replaceBlock(*s.store, i, b, sink)) raiseRefusal(sink, "block refused");
                edited(s);
            },
            py::arg("index"), py::arg("colour") = py::none(), py::arg("x") = py::none(), py::arg("y") = py::none(),
            py::arg("z") = py::none(),
            "Changes the colour and/or extents of block `index`; what is not given stays. The block is checked "
            "whole, as the blocks table checks it, and refused (RefusedError) with nothing changed. Drops the "
            "results.")
        .def(
            "delete_block",
            [](ModelState& s, int index) {
                // A position outside the list is the one error raised here: `deleteBlocks` takes
                // no sink, so there is no message to pass on.
                const int i = blockIndex(s, index);
                s.retireField();
                deleteBlocks(*s.store, i, 1);
                edited(s);
            },
            py::arg("index"), "Deletes block `index` from the list. Drops the results.")
        .def(
            "move_block",
            [](ModelState& s, int index, int delta) {
                const int i = blockIndex(s, index);
                // Only single steps are taken; 0 is an error too, not a move without effect.
                if (delta != -1 && delta != 1) throw py::value_error("delta is -1 (paint earlier) or 1 (paint later)");
                // Uses the resolved position, so -1 with delta 1 is refused like the last index
                // itself. With 5 blocks, 0 with delta -1 gives -1, and 4 with delta 1 gives 5;
                // both raise IndexError. Standing ahead of `retireField`, the test keeps a move
                // that cannot happen from costing the results.
                if (i + delta < 0 || i + delta >= s.store->blockCount)
                    throw py::index_error("the block is at the end of the list already");
                s.retireField();
                // The 1 is the number of blocks to move, and `delta` the direction.
                moveBlocks(*s.store, i, 1, delta);
                edited(s);
            },
            py::arg("index"), py::arg("delta"),
            "Moves block `index` one place up (delta -1, painted earlier) or down (delta 1, painted later). Drops "
            "the results.");
}

}  // namespace velda::python
