#include "core/model/flanking_proposal.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/flanking.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

void readExample(ModelStore& s, const std::string& name)
{
    const std::string path = std::string(VELDA_SOURCE_DIR) + "/examples/" + name;
    ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false)) << path;
}

/// On every shipped two-dimensional example the proposal's lines pass the rules and its boxes
/// measure an area; the elements the example defines are taken out first.
class ProposalOnExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(ProposalOnExamples, LinesPassTheRulesAndBoxesMeasureAreas)
{
    ModelStore s;
    readExample(s, GetParam());
    for (FlankingElement& f : s.flanking) f = FlankingElement{};
    EXPECT_TRUE(wantsFlankingProposal(s));
    const std::vector<FlankingElement> p = proposeFlankingElements(s);
    EXPECT_GE(p.size(), 1u);  // each has a plain construction at an end of its section
    EXPECT_LE(p.size(), size_t(kFlankingCount));
    for (const FlankingElement& f : p) {
        double U = 0;
        EXPECT_EQ(checkULine(s, f.uline, &U), ULineCheck::Valid);
        EXPECT_GT(U, 0);
        EXPECT_DOUBLE_EQ(U, f.U);
        EXPECT_EQ(checkArea(s, f.area), AreaCheck::Valid);
        EXPECT_GT(f.A, 0);
    }
    // Once taken over, the model's own computation gives the same A and U.
    for (size_t e = 0; e < p.size(); ++e) s.flanking[e] = p[e];
    s.recomputeDerived();
    for (size_t e = 0; e < p.size(); ++e) {
        EXPECT_NEAR(s.flanking[e].A, p[e].A, 1e-12 + 1e-6 * p[e].A);
        EXPECT_DOUBLE_EQ(s.flanking[e].U, p[e].U);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ProposalOnExamples,
                         ::testing::Values("floor_junction.vdt", "iso10211-case1.vdt", "iso10211-case2.vdt"),
                         [](const auto& info) {
                             std::string n = info.param;
                             n = n.substr(0, n.find('.'));
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(FlankingProposal, FloorJunctionGivesTheWallAboveAndBelowTheFloor)
{
    ModelStore s;
    readExample(s, "floor_junction.vdt");
    const auto shipped = s.flanking;
    for (FlankingElement& f : s.flanking) f = FlankingElement{};
    const std::vector<FlankingElement> p = proposeFlankingElements(s);
    ASSERT_EQ(p.size(), 2u);
    // The areas on the inner face are the shipped ones; the lines run over the wall's layers
    // on the edges at the top and the bottom, as the shipped ones, which also take a few cells
    // of air on either side.
    for (size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(p[e].area, shipped[e].area) << e;
        EXPECT_NEAR(p[e].A, shipped[e].A, 1e-9) << e;
        EXPECT_NEAR(p[e].U, shipped[e].U, 1e-12) << e;
        EXPECT_EQ(p[e].uline[2], shipped[e].uline[2]);
        EXPECT_EQ(p[e].uline[4], shipped[e].uline[4]);
        EXPECT_EQ(p[e].uline[5], shipped[e].uline[5]);
    }
}

// A corner of a wall in plan, one cell high, as a new user builds it: the outside air around,
// the wall along the left and the bottom, the room inside. Each leg of the wall ends at an end
// of the section, where its line crosses it and its length runs along the warm face to the corner.
TEST(FlankingProposal, ACornerInPlanGivesBothLegsOfTheWall)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, std::vector<float>(10, 100), std::vector<float>(10, 100), {1000});
    s.grun = 0.001f;
    test::useColour(s, 1, 255, 0, 0, ColourType::Boundary, "binnen").hglo = 7.7f;
    s.colours[1].temp = 20;
    test::useColour(s, 2, 0, 0, 255, ColourType::Boundary, "buiten").hglo = 25;
    test::useColour(s, 3, 128, 128, 128, ColourType::Material, "kalkzandsteen").lamb = 1;
    s.blocks[0] = Block{2, 0, 10, 0, 10, 0, 1};
    s.blocks[1] = Block{3, 2, 10, 2, 10, 0, 1};
    s.blocks[2] = Block{1, 4, 10, 4, 10, 0, 1};
    s.blockCount = 3;
    s.recomputeDerived();
    ASSERT_TRUE(wantsFlankingProposal(s));
    const std::vector<FlankingElement> p = proposeFlankingElements(s);
    ASSERT_EQ(p.size(), 2u);
    // The leg along Y, crossed at the top end y = 10 by a line along X; then the leg along X.
    EXPECT_EQ(p[0].uline, (std::array<uint16_t, 6>{2, 4, 10, 10, 0, 0}));
    EXPECT_EQ(p[0].area, (std::array<uint16_t, 6>{4, 4, 4, 10, 0, 1}));
    EXPECT_EQ(p[1].uline, (std::array<uint16_t, 6>{10, 10, 2, 4, 0, 0}));
    EXPECT_EQ(p[1].area, (std::array<uint16_t, 6>{4, 10, 4, 4, 0, 1}));
    const double U = 1 / (1 / 7.7 + 0.2 / 1 + 1 / 25.0);
    for (const FlankingElement& f : p) {
        EXPECT_NEAR(f.U, U, 1e-6);    // h and grun are floats
        EXPECT_NEAR(f.A, 0.6, 1e-6);  // 0.6 m of warm face, 1 m high
    }
}

TEST(FlankingProposal, NotOfferedWithElementsOrWithoutTwoTemperatures)
{
    ModelStore s;
    readExample(s, "floor_junction.vdt");
    EXPECT_FALSE(wantsFlankingProposal(s));  // the example defines its elements
    for (FlankingElement& f : s.flanking) f = FlankingElement{};
    EXPECT_TRUE(wantsFlankingProposal(s));
    s.colours[2].temp = s.colours[1].temp;  // outside as warm as inside: one temperature
    EXPECT_FALSE(wantsFlankingProposal(s));
    EXPECT_TRUE(proposeFlankingElements(s).empty());
}

TEST(FlankingProposal, TakenOverItReplacesTheElementsAndReportsPsi)
{
    ModelStore s;
    readExample(s, "floor_junction.vdt");
    const std::vector<FlankingElement> p = {s.flanking[1]};
    s.report = ReportOptions{};
    applyFlankingProposal(s, p);
    EXPECT_EQ(s.flanking[0].area, p[0].area);
    EXPECT_FALSE(s.flanking[1].areaDefined() || s.flanking[1].ulineDefined());
    EXPECT_EQ(s.report.rptf, 1);
    EXPECT_EQ(s.report.rptp, 1);
    // Options the user chose stay as they are.
    s.report = ReportOptions{};
    s.report.rptq = 1;
    applyFlankingProposal(s, p);
    EXPECT_EQ(s.report.rptf, 0);
    EXPECT_EQ(s.report.rptp, 0);
}

TEST(FlankingProposal, NothingForAThreeDimensionalModel)
{
    ModelStore s;
    readExample(s, "balcony.vdt");
    for (FlankingElement& f : s.flanking) f = FlankingElement{};
    EXPECT_TRUE(proposeFlankingElements(s).empty());
}

}  // namespace
}  // namespace velda
