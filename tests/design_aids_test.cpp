// Tests of the design aids: the values they work out for the demonstration gear, the questions they
// ask in the prompt strip under a key script, and how they refuse values that give no dimension.
#include "screens/design_aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gear/design.h"
#include "gear/trial_linkage.h"
#include "numerics/roots.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "platform/program_end.h"
#include "screens/program_state.h"

namespace marvane {
namespace {

constexpr double kSixDecimals = 0.0000005;
constexpr double kDemoFe = 10.056;
constexpr int kStripTop = 325;  // screen row of the prompt strip's top line

// A line of text drawn at the left edge of the strip: a prompt's label and value, or a message.
struct StripLine {
  int y;  // in the strip
  std::string text;
  bool operator==(const StripLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StripLine& line) {
  return out << line.y << " \"" << line.text << "\"";
}

// The graphics screen as the editor leaves it for the design aids: the prompt strip set as the
// viewport, blue on light grey; the keys come from a script.
class PromptStrip : public HeadlessFrontEnd {
 public:
  explicit PromptStrip(const std::string& keys)
      : HeadlessFrontEnd(parse_key_script(keys), HeadlessOptions{}) {
    reset_graphics();
    reset_console();
    set_front_end(this);
    int driver = DETECT, mode;
    initgraph(&driver, &mode, "");
    setviewport(0, kStripTop, getmaxx(), getmaxy(), 1);
    setbkcolor(LIGHTGRAY);
    setcolor(BLUE);
  }
  ~PromptStrip() override { set_front_end(nullptr); }

  void graphics_text(int x, int y, int colour, const std::string& text) override {
    if (x == 0 && colour == BLUE) lines.push_back({y - kStripTop, text});
  }

  // Whether the script still holds keys that the routine did not read.
  bool keys_left() {
    try {
      wait_key();
      return true;
    } catch (const ProgramEnd&) {
      return false;
    }
  }

  // Whether the strip is blank with the current position at its top left corner.
  static bool clear() {
    if (device_state().cp_x != 0 || device_state().cp_y != 0) return false;
    for (int y = kStripTop; y < kScreenHeight; y++)
      for (int x = 0; x < kScreenWidth; x++)
        if (screen_frame().at(x, y) != 0) return false;
    return true;
  }

  std::vector<StripLine> lines;
};

// Counts the evaluations that a root finder makes of the error functions.
int evaluations = 0;
double counted_sub1(double fe) {
  evaluations++;
  return sub1(*program.x, fe);
}
double counted_sub2(double rs) {
  evaluations++;
  return sub2(*program.x, rs);
}

// --- lap -----------------------------------------------------------------------------------

TEST(Lap, AsksOnTheTopLineAndSharesTheLead) {
  // Given the demonstration gear in the editor
  fixtures::use_demo_gear();
  PromptStrip strip("0.5\n0.05\n\n");
  // When the lap is worked out from a port opening and lead, the cut-off left at its default
  lap();
  // Then the three questions stood on the top line with their starting values
  const std::vector<StripLine> asked = {{0, "Maximum port opening in full gear      0.000"},
                                        {0, "Required lead       0.000"},
                                        {0, "Percentage cut-off in full gear     75.000"}};
  EXPECT_EQ(strip.lines, asked);
  // and the lap is stored, the lead typed is the shared lead, and the strip is left clear
  EXPECT_NEAR(program.x->lap, 0.449561, kSixDecimals);
  EXPECT_EQ(program.lead, 0.05);
  EXPECT_TRUE(PromptStrip::clear());
  EXPECT_FALSE(strip.keys_left());
}

TEST(Lap, LapsForFullGear) {
  struct Case {
    const char* keys;  // port opening, lead, cut-off
    double lap, tolerance;
  };
  const Case cases[] = {
      {"0.5\n0.05\n\n", 0.449561, kSixDecimals},
      {"0.56\n0.05\n\n", 0.509610, kSixDecimals},
      {"0.5\n0\n\n", 0.5, 0},
      {"0.5\n0.05\n50\n", 1.120820, kSixDecimals},
      {"0.5\n0.05\n100\n", -0.025, kSixDecimals},  // cut-off at the full stroke
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Given the demonstration gear
    fixtures::use_demo_gear();
    PromptStrip strip(c.keys);
    // When the lap is worked out
    lap();
    // Then it is as given
    EXPECT_NEAR(program.x->lap, c.lap, c.tolerance);
  }
}

TEST(Lap, ValuesThatGiveNoLapAreAskedAgain) {
  struct Case {
    const char* keys;  // a first answer that gives no lap
    const char* message;
  };
  const Case cases[] = {
      {"\n\n\n", "port opening must be above 0, try again"},
      {"-1\n0.05\n\n", "port opening must be above 0, try again"},
      {"0.5\n0.05\n0\n", "cut-off must be above 0 and not above 100, try again"},
      {"0.5\n0.05\n101\n", "cut-off must be above 0 and not above 100, try again"},
      {"0.5\n0.6\n\n", "lead must not be above the port opening, try again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Given the demonstration gear and a first answer that gives no lap
    fixtures::use_demo_gear();
    PromptStrip strip(std::string(c.keys) + "0.5\n0.05\n75\n");
    // When the lap is worked out
    lap();
    // Then the three questions are asked again under the message, and the second answer counts
    ASSERT_EQ(strip.lines.size(), 9u);
    for (int i = 3; i < 9; i += 2) {
      EXPECT_EQ(strip.lines[i], (StripLine{0, c.message}));
      EXPECT_EQ(strip.lines[i + 1].y, 15);
    }
    EXPECT_EQ(strip.lines[4].text.rfind("Maximum port opening in full gear", 0), 0u);
    EXPECT_EQ(strip.lines[6].text.rfind("Required lead ", 0), 0u);
    EXPECT_EQ(strip.lines[8].text.rfind("Percentage cut-off in full gear", 0), 0u);
    EXPECT_NEAR(program.x->lap, 0.449561, kSixDecimals);
    EXPECT_TRUE(PromptStrip::clear());
  }
}

TEST(Lap, TheLapIsKeptUntilValuesGiveOne) {
  // Given the demonstration gear and RETURN on every question
  fixtures::use_demo_gear();
  PromptStrip strip("\n\n\n");
  // When the run stops while the questions are asked again
  EXPECT_THROW(lap(), ProgramEnd);
  // Then the record's lap is as it was
  EXPECT_EQ(program.x->lap, 0.43);
}

// --- slide_height ---------------------------------------------------------------------------

TEST(SlideHeight, TheTwoRules) {
  struct Case {
    double lead_before;
    const char* keys;
    double at, lead;
  };
  const Case cases[] = {
      {0, "A", 9.584916, 0.050111},
      {0, "b", 7.470442, 0.050111},
      {0.1, "B", 7.495213, 0.1},
      {0, "x1\nq{F1}a", 9.584916, 0.050111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Given the demonstration gear and a shared lead
    fixtures::use_demo_gear();
    program.lead = c.lead_before;
    PromptStrip strip(c.keys);
    // When the slide height is worked out by the rule typed
    slide_height();
    // Then the question stood on the top line, keys other than the rules were passed over, and
    // the height and the lead are as given
    EXPECT_EQ(strip.lines,
              (std::vector<StripLine>{{0, "Drive beam edg (a) or valve rod pn (b) horizontal?"}}));
    EXPECT_FALSE(strip.keys_left());
    EXPECT_NEAR(program.x->at, c.at, kSixDecimals);
    EXPECT_NEAR(program.lead, c.lead, kSixDecimals);
    EXPECT_TRUE(PromptStrip::clear());
  }
}

TEST(SlideHeight, ValveRodRuleRefusedWhenTheLeverIsTooShort) {
  // Given a top joint mh shorter than lap + lead
  fixtures::use_demo_gear();
  program.lead = 0.1;
  program.x->mh = 0.3;
  PromptStrip strip("bA");
  // When rule B is asked for, then rule A
  slide_height();
  // Then B is refused with a message above the question, and A gives the height
  const std::vector<StripLine> shown = {{0, "Drive beam edg (a) or valve rod pn (b) horizontal?"},
                                        {0, "mh must be at least lap + lead for (b), try again"},
                                        {15, "Drive beam edg (a) or valve rod pn (b) horizontal?"}};
  EXPECT_EQ(strip.lines, shown);
  EXPECT_NEAR(program.x->at, 9.584916, kSixDecimals);
  EXPECT_TRUE(PromptStrip::clear());

  // and a run that stops after the refusal keeps the height as it was
  fixtures::use_demo_gear();
  program.lead = 0.1;
  program.x->mh = 0.3;
  PromptStrip stopped("b");
  EXPECT_THROW(slide_height(), ProgramEnd);
  EXPECT_EQ(program.x->at, 7.585);
}

// --- cd -------------------------------------------------------------------------------------

TEST(Cd, OffersTheMinimumRecommendedValue) {
  struct Case {
    const char* keys;
    double cd;
  };
  const Case cases[] = {{"\n", 8.988206}, {"5\n", 5.0}};  // accepted; typed below it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Given the demonstration gear and a lead typed earlier
    fixtures::use_demo_gear();
    program.lead = 0.1;
    PromptStrip strip(c.keys);
    // When the drive point is worked out
    cd();
    // Then the recommendation is offered on the top line and the answer stored as it stands
    EXPECT_EQ(strip.lines,
              (std::vector<StripLine>{{0, "minimum recommended value is      8.988"}}));
    EXPECT_NEAR(program.x->cd, c.cd, kSixDecimals);
    // and the lead is the gear's own
    EXPECT_NEAR(program.lead, 0.050111, kSixDecimals);
    EXPECT_NEAR(design::out_phase(program.x->lap, program.lead), 0.773714, kSixDecimals);
    EXPECT_TRUE(PromptStrip::clear());
  }
}

TEST(Cd, AskedForWhenTheGearGivesNoRecommendation) {
  // Given a gear with no crank, the drive point entered as 0
  fixtures::use_demo_gear();
  program.x->ab = 0;
  program.x->cd = 0;
  PromptStrip strip("0\n7\n");
  // When the drive point is worked out, 0 is typed and then a value
  cd();
  // Then it is asked for under the reason, until the value other than 0 comes
  const StripLine why = {0, "ab, gh or gh + mh is 0: cd cannot be worked out, enter it"};
  const StripLine prompt = {15, "cd      0.000"};
  EXPECT_EQ(strip.lines, (std::vector<StripLine>{why, prompt, why, prompt}));
  EXPECT_EQ(program.x->cd, 7);
  EXPECT_EQ(program.lead, 0);
}

// --- cor_lever and anchor_point -----------------------------------------------------------

TEST(CorLever, DriveBeamOfTheDemonstrationGear) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When the drive beam is sized
  cor_lever();
  // Then it is shorter than the demonstration value
  EXPECT_NEAR(program.x->dg1, 7.895385, kSixDecimals);
}

TEST(CorLever, WithoutAnArmTheBeamReachesFromDToG) {
  // Given the beam sized for the demonstration gear's arm gg1 of 2
  fixtures::use_demo_gear();
  cor_lever();
  const double with_arm = program.x->dg1;
  // When it is sized with no arm, g on the beam line
  program.x->gg1 = 0;
  cor_lever();
  // Then it spans the whole distance from d to g, the hypotenuse of beam and arm
  EXPECT_NEAR(program.x->dg1 * program.x->dg1, with_arm * with_arm + 2.0 * 2.0, 1e-12);
}

TEST(CorLever, AskedForWhenTheLeverIsShorterThanTheCrank) {
  // Given a lever shorter than the crank radius, dg1 entered as 0
  fixtures::use_demo_gear();
  program.x->gh = 4;
  program.x->dg1 = 0;
  PromptStrip strip("8\n");
  // When the drive beam is sized
  cor_lever();
  // Then the user is told why and types it
  EXPECT_EQ(strip.lines, (std::vector<StripLine>{
                             {0, "gh is shorter than ab: dg1 cannot be worked out, enter it"},
                             {15, "dg1      0.000"}}));
  EXPECT_EQ(program.x->dg1, 8);
}

TEST(AnchorPoint, PlacesTheAnchorOfTheDemonstrationGear) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When the anchor point is placed for its link
  const design::AnchorPlace place = design::anchor_point(*program.x, kDemoFe);
  anchor_point(kDemoFe);
  // Then it is where the record has it, from the design position at front dead centre
  EXPECT_NEAR(program.x->as, 9.585000, kSixDecimals);
  EXPECT_NEAR(program.x->fs, 38.000266, kSixDecimals);
  EXPECT_NEAR(place.g1.x, 13.750133, kSixDecimals);
  EXPECT_NEAR(place.g1.y, 0.471239, kSixDecimals);
  EXPECT_NEAR(place.ye, -0.471239, kSixDecimals);
  EXPECT_NEAR(place.d.x, 5.75, kSixDecimals);
  EXPECT_NEAR(place.g.x, 13.75, kSixDecimals);

  // and a longer link lowers the anchor but does not move it along
  const double as_before = program.x->as;
  anchor_point(12.0);
  EXPECT_GT(program.x->as, as_before);
  EXPECT_NEAR(program.x->fs, 38.000266, kSixDecimals);
}

TEST(AnchorPoint, AskedForTheDepthWhenTheLinkIsShorterThanTheCrank) {
  // Given an anchor link shorter than the crank radius
  fixtures::use_demo_gear();
  PromptStrip strip("9.5\n");
  // When the anchor point is placed
  anchor_point(3.0);
  // Then fs is still worked out and the depth is asked for with the reason
  EXPECT_NEAR(program.x->fs, 38.000266, kSixDecimals);
  EXPECT_EQ(strip.lines,
            (std::vector<StripLine>{{0, "fe is shorter than ab: as cannot be worked out, enter it"},
                                    {15, "as      9.585"}}));
  EXPECT_EQ(program.x->as, 9.5);
}

// --- anchor_link and slide_radius -----------------------------------------------------------

TEST(AnchorLink, SecantSearchOnTheDemonstrationGear) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When the anchor link is worked out
  anchor_link();
  // Then it is the length given, with the anchor placed for it
  EXPECT_NEAR(program.x->fe, 9.931157, kSixDecimals);
  EXPECT_NEAR(program.x->as, 9.447061, kSixDecimals);
  EXPECT_NEAR(program.x->fs, 38.000266, kSixDecimals);

  // and the same search, counted, takes 5 secant steps after its two starting values
  const double found = program.x->fe;
  fixtures::use_demo_gear();
  evaluations = 0;
  EXPECT_EQ(rtsec(counted_sub1, 1.2 * program.x->gh, 0.8 * program.x->gh, 0.0001), found);
  EXPECT_EQ(evaluations, 2 + 5);
}

TEST(AnchorLink, AskedForWhenTheLeverIsShorterThanTheCrank) {
  // Given a lever shorter than the crank radius, the anchor link entered as 0
  fixtures::use_demo_gear();
  program.x->gh = 4;
  program.x->fe = 0;
  PromptStrip strip("10\n38\n9.5\n");
  // When the anchor link is worked out
  anchor_link();
  // Then the link and the anchor point are asked for with the reason
  const std::vector<StripLine> shown = {
      {0, "gh is shorter than ab: fe cannot be worked out, enter it"}, {15, "fe      0.000"},
      {0, "gh is shorter than ab: fs cannot be worked out, enter it"}, {15, "fs     38.000"},
      {0, "gh is shorter than ab: as cannot be worked out, enter it"}, {15, "as      9.585"}};
  EXPECT_EQ(strip.lines, shown);
  EXPECT_EQ(program.x->fe, 10);
  EXPECT_EQ(program.x->fs, 38);
  EXPECT_EQ(program.x->as, 9.5);
}

TEST(SlideRadius, BisectionOnTheDemonstrationGear) {
  // Given the demonstration gear
  fixtures::use_demo_gear();
  // When the slide radius is worked out
  slide_radius();
  // Then it is the radius given
  EXPECT_NEAR(program.x->rs, 16.178093, kSixDecimals);

  // and the same search, counted, evaluates sub2 21 times: both ends and 19 halvings
  const double found = program.x->rs;
  fixtures::use_demo_gear();
  evaluations = 0;
  EXPECT_EQ(rtbis(counted_sub2, 0.5 * program.x->pn, 2.0 * program.x->pn, 0.0001), found);
  EXPECT_EQ(evaluations, 2 + 19);
}

// --- offset ---------------------------------------------------------------------------------

TEST(Offset, EnteredOrWorkedOut) {
  const StripLine kEnterZero = {0, "enter zero for computer calculation"};
  struct Case {
    const char* what;
    double mn, de, gh;  // the record before
    const char* keys;
    std::vector<StripLine> shown;
    double mn_after, pn_after;
  };
  const Case cases[] = {
      {"worked out, pm accepted",
       0,
       8.014,
       10.056,
       "0\n\n",
       {kEnterZero, {15, "mn      0.000"}, {15, "pm     20.000"}},
       1.204819,
       18.914926},
      {"worked out from an offset of 1",
       1,
       8.014,
       10.056,
       "0\n\n",
       {kEnterZero, {15, "mn      1.000"}, {15, "pm     20.902"}},
       1.152836,
       19.862995},
      {"another pm typed",
       0,
       8.014,
       10.056,
       "0\n21\n",
       {kEnterZero, {15, "mn      0.000"}, {15, "pm     20.000"}},
       1.147447,
       19.965958},
      {"pm of 0 refused",
       0,
       8.014,
       10.056,
       "0\n0\n20\n",
       {kEnterZero,
        {15, "mn      0.000"},
        {15, "pm     20.000"},
        {0, "pm must not be 0, try again"},
        {15, "pm      0.000"}},
       1.204819,
       18.914926},
      {"typed",
       0,
       8.014,
       10.056,
       "1.5\n19\n",
       {kEnterZero, {15, "mn      0.000"}, {0, "pn     20.000"}},
       1.5,
       19},
      {"no beam to magnify",
       0,
       0,
       10.056,
       "0\n1.5\n\n",
       {kEnterZero,
        {15, "mn      0.000"},
        {0, "de is 0: mn cannot be worked out, enter it"},
        {15, "mn      0.000"},
        {0, "pn     20.000"}},
       1.5,
       20},
      {"lever too long to lean at dead centre, offset kept",
       0.7,
       8.014,
       1e9,
       "0\n\n\n",
       {kEnterZero,
        {15, "mn      0.700"},
        {0, "the lever does not lean at dead centre: mn cannot be worked out, enter it"},
        {15, "mn      0.700"},
        {0, "pn     20.000"}},
       0.7,
       20},
      {"lever shorter than the crank, offset kept",
       0.7,
       8.014,
       4,
       "0\n\n\n",
       {kEnterZero,
        {15, "mn      0.700"},
        {0, "gh is shorter than ab: mn cannot be worked out, enter it"},
        {15, "mn      0.700"},
        {0, "pn     20.000"}},
       0.7,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Given the straight demonstration gear with the editor's question in the strip
    fixtures::use_straight_demo_gear();
    program.x->mn = c.mn;
    program.x->de = c.de;
    program.x->gh = c.gh;
    PromptStrip strip(c.keys);
    outtext("offset top joint y/n ");
    strip.lines.clear();
    // When the offset is entered or worked out
    offset();
    // Then the question was wiped, the lines shown are as given, and so are mn and pn
    EXPECT_EQ(strip.lines, c.shown);
    EXPECT_FALSE(strip.keys_left());
    EXPECT_NEAR(program.x->mn, c.mn_after, kSixDecimals);
    EXPECT_NEAR(program.x->pn, c.pn_after, kSixDecimals);
    EXPECT_TRUE(PromptStrip::clear());
  }
}

TEST(Offset, RunningItAgainOnItsResultGivesTheSame) {
  // Given the offset worked out once for the straight demonstration gear
  fixtures::use_straight_demo_gear();
  {
    PromptStrip strip("0\n\n");
    offset();
  }
  const double mn = program.x->mn, pn = program.x->pn;
  PromptStrip strip("0\n\n");
  // When it is worked out again
  offset();
  // Then the same pm is offered and the same mn and pn come out
  EXPECT_EQ(strip.lines.back(), (StripLine{15, "pm     20.000"}));
  EXPECT_NEAR(program.x->mn, mn, 1e-12);
  EXPECT_NEAR(program.x->pn, pn, 1e-12);
}

}  // namespace
}  // namespace marvane
