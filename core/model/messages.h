#pragma once
// The program's message texts, identified by their string numbers, and the sink that shows them.
#include <initializer_list>
#include <string>
#include <string_view>

namespace velda {

/// Message numbers of the string table.
enum MessageId : int {
    MsgMaterialDatabaseNotFound = 142,
    MsgBitmapTooLarge = 290,
    MsgOutOfMemory = 291,
    MsgOpenFileFailed = 292,
    MsgFileLineError = 293,
    MsgZoneInSeveralZones = 298,
    MsgZoneTouchesOtherType = 299,
    MsgSeeCell = 301,
    MsgBadChecksum = 302,
    MsgTooManyCells = 340,
    MsgTooManyBlocks = 341,
    MsgTooManyFaces = 343,
    // Texts of our own, numbered beyond the string table.
    MsgNegativeConductivity = 1001,
    MsgNegativeSurfaceCoefficient = 1002,
    MsgFieldNotFinite = 1003,
    MsgSaveFileFailed = 1004,
    MsgResultsNotSaved = 1005,
    MsgReadFileFailed = 1006,
    MsgCellsBeyondCapacity = 1007,
    MsgBlocksBeyondCapacity = 1008,
    MsgFacesBeyondCapacity = 1009,
    MsgTitleUnwritable = 1010,
    MsgTitleInvalidCharacter = 1011,
    MsgColourNameTooLong = 1012,
    MsgNaueTooLong = 1013,
    MsgParametersNotSaved = 1014,
    MsgPatternFileMissing = 1015,
    MsgUndoOutOfMemory = 1016,
    MsgPrintFailed = 1017,
    MsgNewPageFailed = 1018,
    MsgJsonRefused = 1019,
    MsgQuantisationFailed = 1020,
    // Refusals of velda-cli.
    MsgStandardOutputFailed = 1101,
    MsgReportNeedsResults = 1102,
    MsgPictureSectionsOnly = 1103,
    MsgPicturePerspectiveOnly = 1104,
    MsgPictureNeedsField = 1105,
    MsgPicture3DPerspectiveOnly = 1106,
    MsgCutOutOfRange = 1107,
    MsgModelNotUsable = 1108,
    MsgInternalError = 1109,
    MsgPdfNeedsQt = 1110,
    MsgMemoryEstimate = 1111,
    // Refusals of the model-building edits.
    MsgNewModelBadUnit = 1201,
    MsgNewModelBadSize = 1202,
    MsgBlockOutsideGrid = 1203,
    MsgBlockReversed = 1204,
    MsgBlockNoThickness = 1205,
    MsgPlaneOutsideObject = 1206,
    MsgPlaneExists = 1207,
    MsgPlaneOnBoundary = 1208,
    MsgPlaneHoldsBlock = 1209,
    MsgPlaneHoldsFlanking = 1210,
    MsgDivideBadCount = 1211,
    MsgRefineBadFactor = 1212,
    MsgAllColoursUsed = 1213,
    MsgBadColourNumber = 1214,
    MsgColourNotUsed = 1215,
    // Refusals of a number typed into a table cell, shown in the status bar.
    MsgCellNotANumber = 1301,
    MsgCellNotPositive = 1302,
    MsgCellNegative = 1303,
    MsgCellNotWhole = 1304,
    MsgCellOutOfRange = 1305,
    MsgCellCharacterRefused = 1306,
    // Inputs and results that cannot be trusted: files of another model, beyond the limits.
    MsgResultsNotOfModel = 1350,
    MsgResultsOutOfRange = 1351,
    MsgFileTooLarge = 1352,
    MsgFileEmpty = 1353,
    MsgCellTooNarrow = 1354,
    // Refusals of the drawing aids: grading the grid, the DXF underlay.
    MsgGradeBadMaxCell = 1500,
    MsgGradeBadRatio = 1501,
    MsgGradeBadBoundaryCell = 1502,
    MsgDxfBinary = 1503,
    MsgDxfNotDxf = 1504,
    MsgDxfBadGroupCode = 1505,
    MsgDxfLineTooLong = 1506,
    MsgDxfTruncated = 1507,
    MsgDxfNothingToDraw = 1508,
    MsgDxfTooManySegments = 1509,
    MsgDxfBlocksTooDeep = 1510,
    MsgDxfFileTooLarge = 1511,
    // The assessment of a detail: the surface-humidity check and its climate tables.
    MsgClimateLine = 1600,
    MsgClimateMonthMissing = 1601,
    MsgHumidityClassRange = 1602,
    MsgRequiredFactorRange = 1603,
    MsgVapourExcessRange = 1604,
    MsgAssessmentNoFactor = 1605,
    MsgSecondCoefficientNotPositive = 1606,
    // Refusals of the section editor's drawn blocks.
    MsgDrawnBlockNoSize = 1550,
    MsgDrawnBlockOutside = 1551,
    // The user guide of the Help menu.
    MsgGuideNotFound = 1850,
    MsgGuideNotOpened = 1851,
    // Refusals of scripting and parameter studies: values set from Python or a vary expression.
    MsgVaryValueNotTaken = 1800,
    MsgVaryBadLambda = 1801,
    MsgVaryBadTemperature = 1802,
    MsgVaryBadCoefficient = 1803,
    MsgVaryBadName = 1804,
    MsgVaryNoInterval = 1805,
    MsgVaryBadWidth = 1806,
    MsgVarySyntax = 1807,
    MsgStudyTooLarge = 1808,
    MsgStudyVariantFailed = 1809,
    // The grid study of a model ("Nauwkeurigheid...").
    MsgConvergenceRefused = 1700,
    // The assessment in the results file and its settings in the program.
    MsgResultsCouplingDamaged = 2200,
    // Refusals of the model-building edits of scripts: planes moved, colour rules, flanking
    // elements and the report options set from Python.
    MsgPlaneMoveOutside = 2250,
    MsgPlaneMoveBoundary = 2251,
    MsgColourRuleRefused = 2252,
    MsgFlankingPlaneOutside = 2253,
    MsgOwnValueNameEmpty = 2254,
    MsgOwnValueNameTooLong = 2255,
    MsgOwnValueNameCharacter = 2256,
    MsgModelHasNoResults = 2257,
    // The model editor: what the user must do first.
    MsgDrawNoColour = 2300,
    // A calculation ended by a program fault.
    MsgCalculationProgramFault = 2350,
};

/// The text of a message number (UTF-8, with printf placeholders); empty for an unknown number.
std::string_view messageText(int id);

/// One value for a placeholder of a message: %s takes text, %d an integer, %g a real.
class MessageArg {
public:
    MessageArg(std::string_view s) : m_text(s) {}
    MessageArg(const char* s) : m_text(s) {}
    MessageArg(const std::string& s) : m_text(s) {}
    MessageArg(int v) : m_text(std::to_string(v)) {}
    MessageArg(long v) : m_text(std::to_string(v)) {}
    MessageArg(long long v) : m_text(std::to_string(v)) {}
    MessageArg(unsigned v) : m_text(std::to_string(v)) {}
    MessageArg(double v);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

/// Fills the placeholders (%s, %d, %g) of a text in order with the given values.
std::string formatText(std::string_view format, std::initializer_list<MessageArg> args);

/// The text of a message number with its placeholders filled.
std::string formatMessage(int id, std::initializer_list<MessageArg> args = {});

/// One message box: its number and its text with the placeholders filled.
struct Message {
    int id = 0;
    std::string text;
    bool operator==(const Message&) const = default;
};

class FileResult;

/// Receives the messages that the program would show in a message box, one call per box, each
/// with its number.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    /// Shows message number `id` with its text (placeholders filled).
    virtual void show(int id, const std::string& text) = 0;
    /// Shows message `id` with its placeholders filled from `args`.
    void showMessage(int id, std::initializer_list<MessageArg> args = {}) { show(id, formatMessage(id, args)); }
    /// Shows the messages of a file's result in order; nothing when it is done.
    virtual void showResult(const FileResult& result);
};

/// A sink that drops every message.
class NullMessageSink final : public MessageSink {
public:
    void show(int, const std::string&) override {}
};

/// Passes every message on to another sink, or drops it when there is none (a window whose host
/// shows no message boxes).
class ForwardSink final : public MessageSink {
public:
    explicit ForwardSink(MessageSink* to) : m_to(to) {}
    void show(int id, const std::string& text) override
    {
        if (m_to) m_to->show(id, text);
    }

private:
    MessageSink* m_to;
};

}  // namespace velda
