/*
 * Turns a message number and its arguments into the text shown to the user. The number selects a
 * format from a constant table, and formatText then copies that format, putting the next argument
 * in place of each %s, %d or %g. Arguments are already text by then, so the letter does not choose
 * how a value is written. They are matched by position alone: rewording a message so that its
 * placeholders change order means changing the callers too. An unknown number gives an empty text
 * and a missing argument leaves a gap; neither is reported as an error.
 */
#include "core/model/messages.h"

#include <array>
#include <utility>

#include "core/model/number_format.h"

namespace velda {

namespace {
// A plain array, so that a new message is one line more and nothing else changes.
constexpr std::pair<int, std::string_view> kMessages[] = {
    {MsgMaterialDatabaseNotFound, "Material database not found.\nProgram exiting."},
    {MsgBitmapTooLarge, "Maken van bitmap mislukt.\nBitmap te groot."},
    {MsgOutOfMemory, "Onvoldoende geheugen"},
    {MsgOpenFileFailed, "Openen bestand %s mislukt"},
    {MsgFileLineError, "Fout in bestand %s\nLijn %d"},
    {MsgZoneInSeveralZones, "Randvoorwaarde (kleur %d) komt voor in meerdere zones."},
    {MsgZoneTouchesOtherType, "Randvoorwaarde (kleur %d) raakt andere\nrandvoorwaarde van verschillend type."},
    {MsgSeeCell, "Zie X=%d, Y=%d, Z=%d."},
    {MsgBadChecksum, "Foutieve VELDA-gegevens\n(b.v. wegens ongeoorloofd editen)"},
    {MsgTooManyCells, "Max. aantal coördinaten te laag"},
    {MsgTooManyBlocks, "Max. aantal blokken te laag"},
    {MsgTooManyFaces, "Max. aantal vlakken te laag"},
    {MsgNegativeConductivity,
     "Kleur %d heeft een negatieve of ongeldige warmtegeleidingscoëfficiënt (%g W/(m.K)).\n"
     "De berekening wordt niet gestart."},
    {MsgNegativeSurfaceCoefficient,
     "Kleur %d heeft een negatieve of ongeldige warmteoverdrachtscoëfficiënt (%g W/(m².K)).\n"
     "De berekening wordt niet gestart."},
    {MsgFieldNotFinite,
     "Berekening afgebroken: de temperaturen zijn niet meer eindig.\nEr worden geen resultaten bewaard."},
    {MsgSaveFileFailed, "Opslaan bestand %s mislukt\n(%s)"},
    {MsgResultsNotSaved, "Het model is opgeslagen zonder de resultaten van de berekening."},
    {MsgReadFileFailed, "Lezen bestand %s mislukt\n(%s)"},
    {MsgCellsBeyondCapacity,
     "Bestand %s, lijn %d: %d cellen op een as, meer dan de %d die mcrd in Kerno.prm toestaat."},
    {MsgBlocksBeyondCapacity, "Bestand %s, lijn %d: %d blokken, meer dan de %d die mblk in Kerno.prm toestaat."},
    {MsgFacesBeyondCapacity, "Het object heeft meer vlakken dan de %d die mfac in Kerno.prm toestaat."},
    {MsgTitleUnwritable, "De titel bevat een ` of ~; die tekens kan een modelbestand niet bewaren."},
    {MsgTitleInvalidCharacter, "De titel bevat een ongeldig teken."},
    {MsgColourNameTooLong, "De naam van kleur %d past niet op één regel van %d tekens."},
    {MsgNaueTooLong, "De naam naue past niet op één regel van %d tekens."},
    {MsgParametersNotSaved, "Kerno.prm kon niet worden geschreven: de gewijzigde standaardwaarden gaan verloren."},
    {MsgPatternFileMissing, "Het patroonbestand %s kan niet worden geopend.\nHet programma stopt."},
    {MsgUndoOutOfMemory, "Cannot undo last action\n(Not enough memory)"},
    {MsgPrintFailed, "Print failure!"},
    {MsgNewPageFailed, "Error starting new page!"},
    {MsgJsonRefused, "%s: %s"},
    {MsgQuantisationFailed, "Color quantization error!"},
    {MsgStandardOutputFailed, "Schrijven naar de standaarduitvoer mislukt\n(%s)"},
    {MsgReportNeedsResults,
     "%s: geen rekenresultaten (%s ontbreekt of past niet bij het model);\nhet rapport %s vraagt een doorgerekend "
     "model"},
    {MsgPictureSectionsOnly, "%s kan alleen in een doorsnede (--projection 1..6)"},
    {MsgPicturePerspectiveOnly, "%s kan alleen in het perspectief (--projection 0)"},
    {MsgPictureNeedsField, "%s vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"},
    {MsgPicture3DPerspectiveOnly, "%s van een driedimensionaal model kan alleen in het perspectief (--projection 0)"},
    {MsgCutOutOfRange, "--cut: op de %s-as moeten de vlakken voldoen aan 0 <= min < max <= %d"},
    {MsgModelNotUsable, "Het model heeft een as zonder cellen of een blok buiten het rooster."},
    {MsgInternalError, "Interne fout: %s"},
    {MsgPdfNeedsQt, "Deze velda-cli is gebouwd zonder Qt en kan geen PDF schrijven."},
    {MsgMemoryEstimate, "De berekening vraagt ongeveer %s geheugen; er is %s beschikbaar."},
    {MsgNewModelBadUnit, "De roostereenheid moet een getal groter dan 0 zijn (meter per modeleenheid)."},
    {MsgNewModelBadSize, "De afmeting in %s moet een getal groter dan 0 zijn."},
    {MsgBlockOutsideGrid, "Het blok ligt buiten het rooster: %s = %d, maar de %s-as heeft de vlakken 0 tot %d."},
    {MsgBlockReversed, "Het blok is omgekeerd: %s1 = %d ligt voorbij %s2 = %d."},
    {MsgBlockNoThickness, "Het blok heeft geen dikte in %s: %s1 en %s2 zijn beide %d."},
    {MsgPlaneOutsideObject, "De coördinaat %g ligt buiten het object: de %s-as loopt van 0 tot %g."},
    {MsgPlaneExists, "Op de coördinaat %g ligt al vlak %d van de %s-as."},
    {MsgPlaneOnBoundary, "Vlak %d is een buitenvlak van de %s-as en kan niet verwijderd worden."},
    {MsgPlaneHoldsBlock, "Vlak %d van de %s-as kan niet verwijderd worden: blok %d begint of eindigt erop."},
    {MsgPlaneHoldsFlanking,
     "Vlak %d van de %s-as kan niet verwijderd worden: flankerend element %d begint of eindigt erop."},
    {MsgDivideBadCount, "Het aantal cellen moet een geheel getal van 2 tot %d zijn."},
    {MsgRefineBadFactor, "De verfijningsfactor moet een geheel getal van 2 tot %d zijn."},
    {MsgAllColoursUsed, "Alle 256 kleuren zijn al in gebruik."},
    {MsgBadColourNumber, "Kleurnummer %d bestaat niet: kies 0 tot 255."},
    {MsgColourNotUsed, "Kleur %d is niet in gebruik: kies een kleur uit de kleurentabel of Nieuwe kleur..."},
    // A number typed into a table cell: nothing is stored, the text stays for correction.
    {MsgCellNotANumber, "\"%s\" is geen getal: niet opgeslagen."},
    {MsgCellNotPositive, "%s moet groter dan 0 zijn: %s is niet opgeslagen."},
    {MsgCellNegative, "%s mag niet negatief zijn: %s is niet opgeslagen."},
    {MsgCellNotWhole, "%s moet een geheel getal van %d tot %d zijn: %s is niet opgeslagen."},
    {MsgCellOutOfRange, "%s is te groot voor het modelbestand: niet opgeslagen."},
    {MsgCellCharacterRefused, "'%s' past niet in een getal: alleen cijfers, een punt, een minteken en e."},
    {MsgResultsNotOfModel, "Het resultatenbestand %s hoort niet bij dit model; de resultaten worden niet getoond."},
    {MsgResultsOutOfRange,
     "De berekende temperaturen liggen buiten het mogelijke bereik (%g tot %g °C); de resultaten worden niet "
     "opgeslagen."},
    {MsgFileTooLarge, "Bestand %s is te groot: het programma leest bestanden tot %s."},
    {MsgFileEmpty, "Bestand %s is leeg."},
    {MsgCellTooNarrow,
     "Cel %d langs de %s-as is %g mm breed: smaller dan 0.001 mm, de kleinste breedte waarmee het programma "
     "rekent.\nDe berekening wordt niet gestart."},
    {MsgGradeBadMaxCell, "De grootste celafmeting moet een getal groter dan 0 zijn (in modeleenheden)."},
    {MsgGradeBadRatio, "De groeifactor moet een getal groter dan 1 zijn."},
    {MsgGradeBadBoundaryCell,
     "De celafmeting aan een materiaalgrens moet 0 (geen) of een getal groter dan 0 zijn (in modeleenheden)."},
    {MsgDxfBinary, "Het bestand %s is een binaire DXF; sla de tekening op als DXF in tekstvorm (ASCII)."},
    {MsgDxfNotDxf, "Het bestand %s is geen DXF-tekening: er staat geen DXF-sectie in."},
    {MsgDxfBadGroupCode, "Fout in DXF-bestand %s, lijn %d: '%s' is geen groepcode."},
    {MsgDxfLineTooLong, "Fout in DXF-bestand %s, lijn %d: de regel is langer dan %d tekens."},
    {MsgDxfTruncated, "Het DXF-bestand %s is onvolledig: het houdt op bij lijn %d, zonder EOF."},
    {MsgDxfNothingToDraw, "De DXF-tekening %s bevat geen lijnen, bogen, cirkels of polylijnen in de modelruimte."},
    {MsgDxfTooManySegments,
     "De DXF-tekening %s heeft meer dan %d lijnstukken (ingevoegde blokken meegeteld); zoveel kan een onderlegger "
     "niet tonen. Bewaar alleen de doorsnede als DXF."},
    {MsgDxfBlocksTooDeep, "De DXF-tekening %s nest blokken dieper dan %d niveaus, of een blok bevat zichzelf."},
    {MsgDxfFileTooLarge, "Het DXF-bestand %s is groter dan %d MB; zo groot kan een onderlegger niet zijn."},
    {MsgClimateLine, "Fout in klimaatbestand %s\nLijn %d: %s"},
    {MsgClimateMonthMissing, "Fout in klimaatbestand %s\nMaand %d ontbreekt"},
    {MsgHumidityClassRange, "Vochtklasse %s: kies 1 tot en met 5"},
    {MsgRequiredFactorRange, "Vereiste temperatuurfactor %s: kies een getal boven 0 en ten hoogste 1"},
    {MsgVapourExcessRange, "Dampdrukverschil %s Pa: kies een getal van 0 tot 5000"},
    {MsgAssessmentNoFactor,
     "Geen temperatuurfactor: het model heeft geen twee omgevingstemperaturen met een "
     "berekende binnenoppervlaktetemperatuur"},
    {MsgSecondCoefficientNotPositive, "Kleur %d, h voor f %s: kies een getal boven 0 (leeg: gelijk aan h)"},
    // The section editor's drawn blocks.
    {MsgDrawnBlockNoSize, "Het blok heeft geen afmeting in %s: het loopt van %g tot %g."},
    {MsgDrawnBlockOutside,
     "Het blok ligt buiten het object: %s van %g tot %g, de %s-as loopt van 0 tot %g.\n"
     "Het object groeit niet mee: teken binnen het object of maak een groter model met Nieuw."},
    {MsgGuideNotFound, "De handleiding is niet gevonden:\n%s"},
    {MsgGuideNotOpened, "De handleiding kon niet worden geopend:\n%s\nOpen het bestand met een webbrowser."},
    // Scripting and parameter studies.
    {MsgVaryValueNotTaken, "Kleur %d neemt geen %s: het type of de regel van de kleur bepaalt die waarde."},
    {MsgVaryBadLambda, "Kleur %d: λ = %s geweigerd; een warmtegeleidingscoëfficiënt is een getal groter dan 0."},
    {MsgVaryBadTemperature, "Kleur %d: θ = %s geweigerd; een temperatuur is een eindig getal."},
    {MsgVaryBadCoefficient,
     "Kleur %d: h = %s geweigerd; een warmteovergangscoëfficiënt is een eindig getal van 0 of meer."},
    {MsgVaryBadName, "Kleur %d: de naam is één regel van ten hoogste 249 tekens (Windows-1252)."},
    {MsgVaryNoInterval, "De %s-as heeft geen maatinterval %d: er zijn er %d, genummerd vanaf 1."},
    {MsgVaryBadWidth, "Maatinterval %d van de %s-as: breedte %s geweigerd; een breedte is een getal groter dan 0."},
    {MsgVarySyntax, "Variatie '%s', positie %d: %s."},
    {MsgStudyTooLarge, "De studie telt %d varianten, meer dan %d; geef --force om ze alle te berekenen."},
    {MsgStudyVariantFailed, "Variant %d: %s"},
    // The grid study of a model.
    {MsgConvergenceRefused, "De roosterstudie kan niet beginnen:\n%s"},
    // The assessment in the results file and its settings in the program.
    {MsgResultsCouplingDamaged, "De koppelingscoëfficiënten Lij in het resultatenbestand zijn beschadigd: %s"},
    // The model-building edits of scripts.
    {MsgPlaneMoveOutside, "Vlak %d van de %s-as kan alleen tussen %g en %g liggen: %s geweigerd."},
    {MsgPlaneMoveBoundary, "Vlak %d is een buitenvlak van de %s-as en kan niet verschoven worden."},
    {MsgColourRuleRefused, "Kleur %d (%s) neemt regel %d niet: kies %s."},
    {MsgFlankingPlaneOutside, "Flankerend element %d: vlak %d ligt buiten de %s-as (vlakken 0 tot %d)."},
    {MsgOwnValueNameEmpty, "Geef de eigen U-waarde een naam."},
    {MsgOwnValueNameTooLong, "De naam is te lang."},
    {MsgOwnValueNameCharacter, "Het teken \"%s\" kan niet in de naam worden opgeslagen."},
    {MsgModelHasNoResults, "Het model heeft geen rekenresultaten: bereken het eerst."},
    // The model editor.
    {MsgDrawNoColour,
     "Het model heeft nog geen kleur om mee te tekenen: maak er eerst een met Nieuwe kleur... "
     "in de kleurenlijst van de werkbalk."},
    // A calculation ended by a program fault.
    {MsgCalculationProgramFault,
     "De berekening is afgebroken door een programmafout (%s). Sla het model op en meld de fout."},
};
}  // namespace

// The returned view points into string literals, which live as long as the program, so a caller
// may keep it without copying the text. It is the raw format, with placeholders and line breaks
// still in it.
std::string_view messageText(int id)
{
    // A plain search from the top, so the table needs no order by number. Should a number occur
    // twice, the first entry wins and the later one is never reached.
    for (const auto& [n, text] : kMessages)
        if (n == id) return text;
    // An unknown number gives an empty view. formatMessage then returns an empty string whatever
    // arguments came with it, because an argument is placed only where the format has a
    // placeholder.
    return {};
}

// The number becomes text here, when the argument is made, and formatText only inserts it. So a
// double reads the same under %g, %s or %d: 0.0254 gives "0.0254" in each case.
MessageArg::MessageArg(double v) : m_text(formatG(v)) {}

// Knows the letters s, d and g directly after the percent sign and nothing more: no widths, no
// precision, no %% for a literal percent sign. With "%5d" and the argument 7 the result is "%5d",
// as 5 is none of the three letters, and the 7 stays available for a later placeholder. With "%%d"
// it is "%7": the first sign is copied and the second starts a placeholder.
std::string formatText(std::string_view format, std::initializer_list<MessageArg> args)
{
    std::string out;
    // The 32 extra bytes for argument text are only an estimate that saves reallocations; with
    // longer arguments, such as a path, the string grows as usual.
    out.reserve(format.size() + 32);
    // One cursor runs through the arguments for the whole format, so a value that appears twice in
    // the text must be passed twice. "%s: %s1 en %s2 zijn beide %d" takes four arguments: "X",
    // "X", "X" and "3" give "X: X1 en X2 zijn beide 3".
    auto next = args.begin();
    // The loop goes byte by byte over the format alone. Inserted text is not scanned again, so a
    // path that holds "%s" appears as it is and takes no argument. In UTF-8 the bytes of a letter
    // such as ë are all 0x80 or above, so none can be mistaken for a percent sign.
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign as the last byte has no letter after it. The bound keeps the read of the
        // next byte inside the view, and the sign is then copied as ordinary text.
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[i + 1];
            if (k == 's' || k == 'd' || k == 'g') {
                // Once the arguments are used up a placeholder vanishes and nothing takes its
                // place, since going on would read past the end of the list: "Lijn %d" without
                // arguments gives "Lijn ". Arguments left over at the end are ignored.
                if (next != args.end()) out += (next++)->text();
                // Steps over the letter; the loop's own step moves past it to the next byte. For
                // "%d" at positions 5 and 6, i becomes 6 here and 7 in the loop. Without this step
                // the letter would be copied after the argument, as in "Lijn 12d".
                ++i;
                continue;
            }
        }
        // Reached by ordinary bytes and by a percent sign without a known letter after it. Only
        // the sign is copied then; the byte behind it gets its own turn in the loop.
        out += c;
    }
    return out;
}

// MsgFileTooLarge with the path "a.txt" and "64 MB" gives "Bestand a.txt is te groot: het
// programma leest bestanden tot 64 MB." The argument list is passed on without copying its
// elements, which live until the caller's full expression ends. That is long enough, as the result
// is a string of its own.
std::string formatMessage(int id, std::initializer_list<MessageArg> args) { return formatText(messageText(id), args); }

}  // namespace velda
