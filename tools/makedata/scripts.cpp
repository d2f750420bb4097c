// The story: stage message scripts for each stage and pilot, and the
// ending script.
//
// Faces of the face sheet: 0 Ren, 1 Kite, 2 Mara (the three pilots),
// 3 Dex (operator at headquarters), 4 Veyl (Mire commander), 5 the Heart
// of the Mire. Headquarters and the enemy speak in the top window, the
// pilot answers in the bottom one.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/makedata/makedata.h"

namespace quill::makedata {

namespace {

// Window numbers, written as the first line of a message. AddExchange puts the call in kTop and
// the answer in kBottom; message 0 carries 9, which is neither.
constexpr int kTop = 0;
constexpr int kBottom = 1;
// Face numbers for the speakers who are not pilots. They start at 3 because 0 to 2 are the pilots,
// whose face number is the same as their character index.
constexpr int kDex = 3;
constexpr int kVeyl = 4;
constexpr int kHeart = 5;

// Indexed by character. The order must match the pilot faces 0 to 2 and the columns of Reply,
// since one index picks the name, the face and the answer.
const char* const kPilotNames[CharacterCount] = {"Ren", "Kite", "Mara"};

// One side of an exchange that reads the same for every pilot, apart from the "%N" that Fill
// replaces.
struct Said {
  // AddExchange writes this number into the script as it stands. In the table, -1 occurs just in
  // the blank fight entries of stages 1 to 4.
  int face;  // -1 = the pilot
  const char* line1;
  const char* line2;
};

// Grouped by line first, then by pilot, so in the table one pilot's answer is read down a column.
// In the first exchange of stage 1, Kite (index 1) says "Finally, some action!" and then "Try to
// keep up, Dex."
struct Reply {
  const char* line1[CharacterCount];
  const char* line2[CharacterCount];
};

// One exchange: a line from headquarters or the enemy, the pilot's answer.
struct Exchange {
  Said call;
  Reply answer;
};

// StageScript writes the members in the order they are declared, and a message's number is simply
// its place in the script. Adding or moving an exchange therefore renumbers the messages after it.
struct StageStory {
  Exchange map[3];      // at the start, half way, before the boss
  // Written only when ExtraMessages(stage) is above 2; otherwise the entry is a blank placeholder
  // that keeps the braces of the table aligned with the struct.
  Exchange fight;       // last boss only: while its shell breaks open
  Exchange defeat;      // both open together when the boss dies
};

// "%N" stands for the pilot's name.
const StageStory kStories[StageCount] = {
    // Stage 1: night city.
    {{{{kDex, "Lanth is under attack!", "%N, clear the skyline!"},
       {{"Copy, Dex. Ren here.", "Finally, some action!", "These are Mire drones."},
        {"Going in low and quiet.", "Try to keep up, Dex.", "I know how they think."}}},
      {{kDex, "Guns on the rooftops.", "Watch your altitude!"},
       {{"I see them. Taking the", "Rooftops? Easy money.", "They nest in the dark."},
        {"towers one by one.", "Watch this turn!", "Light them up."}}},
      {{kDex, "Huge heat signature", "under the river!"},
       {{"Something is rising.", "Big one, huh? Good.", "A Mire crawler."},
        {"Stand by, HQ.", "Bigger target.", "Aim for its arms."}}}},
     {{-1, "", ""}, {{"", "", ""}, {"", "", ""}}},
     {{kDex, "Target destroyed!", "The city is safe."},
      {{"Lanth is clear. But", "Too easy! Next?", "It came from the east,"},
       {"where did they come from?", "Point me at the source.", "from the old forest."}}}},
    // Stage 2: deep forest.
    {{{{kDex, "Their trail leads into", "the Greywood forest."},
       {{"Following the trail.", "Trees, trees, trees.", "The Greywood... I was"},
        {"Keep the channel open.", "Hope they shoot back.", "born near this place."}}},
      {{kVeyl, "Turn back, little bird.", "The Mire owns this wood."},
       {{"Who are you? Get off", "Nobody owns the sky.", "Veyl. So you are the"},
        {"this channel!", "Least of all you.", "one behind this."}}},
      {{kDex, "A walker guards the", "old mill. Careful!"},
       {{"I see it. Engaging.", "A walker? In a forest?", "Veyl's pet. Its legs"},
        {"Going for the joints.", "How cute.", "are the weak point."}}}},
     {{-1, "", ""}, {{"", "", ""}, {"", "", ""}}},
     {{kVeyl, "You only delay us.", "The tide is coming."},
      {{"Dex, the trail turns", "Tide? Bring it on.", "The lake... the gate"},
       {"toward the lake.", "I can swim, sort of.", "must be beyond it."}}}},
    // Stage 3: water side.
    {{{{kDex, "Lake Serin harbour.", "Mire ships sighted."},
       {{"Skimming the water.", "Full throttle over", "The water hides them."},
        {"They won't see me.", "the waves. Woo!", "Watch the shallows."}}},
      {{kDex, "A heavy cruiser is", "coming out of the fog!"},
       {{"I'll take it apart", "That's a lot of armour.", "Stay out of its fire"},
        {"piece by piece.", "More for me to break!", "and wear it down."}}},
      {{kVeyl, "The lake fortress will", "drown you, pilot."},
       {{"Not today, Veyl.", "Fortress? I thought you", "I built half of it."},
        {"Ren, engaging.", "said it would be scary.", "I know its flaws."}}}},
     {{-1, "", ""}, {{"", "", ""}, {"", "", ""}}},
     {{kDex, "The fortress is sinking!", "Great work, %N!"},
      {{"Beyond the lake...", "Next stop: the gate.", "The gate is open."},
       {"the sky turns black.", "Save me a medal, Dex.", "We must close it."}}}},
    // Stage 4: darkness gate.
    {{{{kDex, "This is the Gate of", "the Mire. Signal weak."},
       {{"I can barely see.", "Spooky. I like it.", "The walls breathe."},
        {"Keep talking, Dex.", "Let's knock on the door.", "Don't touch the dark."}}},
      {{kVeyl, "No one returns from", "beyond the gate."},
       {{"Then I'll be the", "I'll send you a", "I did, Veyl. And I came"},
        {"first one, Veyl.", "postcard, then.", "back to end this."}}},
      {{kDex, "The gate keeper is", "waking up! Go, %N!"},
       {{"Here goes everything.", "Big, dark and ugly.", "Its core shows when"},
        {"Cover me, HQ.", "My favourite type.", "it opens its arms."}}}},
     {{-1, "", ""}, {{"", "", ""}, {"", "", ""}}},
     {{kVeyl, "No... the gate...", "The Heart will wake!"},
      {{"Dex, I'm going through.", "Through the gate we go!", "The Heart. This ends"},
       {"Don't wait up.", "Last one in is slow.", "where it began."}}}},
    // Stage 5: final battle.
    {{{{kDex, "%N, your signal is", "breaking up... hurry..."},
       {{"I'm inside the Mire.", "Dex? Dex! ...Great.", "Home again. It is as"},
        {"It's all wreckage here.", "Solo show, then.", "cold as I remember."}}},
      {{kVeyl, "You fool. The Heart", "feeds on your fire!"},
       {{"Then it will choke", "Then it's going to", "It feeds on fear."},
        {"on it, Veyl.", "get very full.", "I have none left."}}},
      {{kHeart, "SMALL LIGHT. YOU", "WILL BE SWALLOWED."},
       {{"Not while I can fly.", "Talk is cheap.", "I know your voice."},
        {"Ren, engaging!", "Let's dance!", "I am not afraid now."}}}},
     {{kHeart, "MY SHELL BREAKS...", "BUT I AM ENDLESS."},
      {{"Its core is open!", "Shiny orbs!", "The orbs guard it."},
       {"Now or never!", "I'll pop every one.", "Break the circle!"}}},
     {{kDex, "%N! The Mire is", "fading! Come home!"},
      {{"Mission complete.", "Told you I'd win.", "It's over, Veyl."},
       {"Ren, coming home.", "Where's my medal?", "The sky is ours again."}}}},
};

// Expects a character already in range, which StageScript ensures by clamping. Text without "%N"
// comes back unchanged.
std::string Fill(const char* text, int character) {
  std::string s = text;
  const std::string name = kPilotNames[character];
  // The search resumes behind the inserted name, so the name itself is never scanned again and the
  // loop ends whatever the name contains.
  for (size_t at = s.find("%N"); at != std::string::npos; at = s.find("%N", at + name.size()))
    s.replace(at, 2, name);
  return s;
}

// Long enough to read both lines: about two frames a character.
int LengthFor(const std::string& a, const std::string& b) {
  // The upper limit is reached at 55 characters, and fewer than 5 are raised to 150. The opening
  // call of stage 1 for Ren has 22 + 23 = 45 characters after Fill, giving 140 + 90 = 230.
  return std::clamp(140 + 2 * static_cast<int>(a.size() + b.size()), 150, 250);
}

// Appends one message as six text lines: window, face, length, two lines of speech and a blank
// separator. An empty speech line still takes up its line, so the layout stays fixed.
void AddMessage(std::string& out, int window, int face, const std::string& l1, const std::string& l2) {
  out += std::to_string(window) + "\n" + std::to_string(face) + "\n" + std::to_string(LengthFor(l1, l2)) + "\n" +
         l1 + "\n" + l2 + "\n\n";
}

// Adds two messages, the call and then the answer. Fill runs before AddMessage, so the length is
// worked out from the pilot's real name and not from "%N". Answers skip Fill, so a "%N" in a Reply
// would reach the script literally.
void AddExchange(std::string& out, const Exchange& e, int character) {
  AddMessage(out, kTop, e.call.face, Fill(e.call.line1, character), Fill(e.call.line2, character));
  AddMessage(out, kBottom, character, e.answer.line1[character], e.answer.line2[character]);
}

}  // namespace

// Builds the script for one stage and one pilot. The stage must be at least 1: numbers above
// StageCount wrap round to the first story, but 0 would give index -1.
std::string StageScript(int stage, int character) {
  const StageStory& story = kStories[(stage - 1) % StageCount];
  // Must come before the first use of the index below. A character of -1 becomes 0 (Ren) and 7
  // becomes 2 (Mara).
  character = std::clamp(character, 0, CharacterCount - 1);
  std::string out;
  // Message 0 is never shown.
  out += "9\n0\n0\nQUILLMIRE stage " + std::to_string(stage) + "\npilot " + kPilotNames[character] + "\n\n";
  // Three exchanges of two messages each, so these are messages 1 to 6.
  for (const Exchange& e : story.map) AddExchange(out, e, character);
  // The messages written from here on must add up to ExtraMessages(stage): the defeat pair alone
  // is 2, as messages 7 and 8. With the fight, that pair takes 7 and 8 and the defeat moves to 9
  // and 10.
  if (ExtraMessages(stage) > 2) AddExchange(out, story.fight, character);
  AddExchange(out, story.defeat, character);
  return out;
}

// Unlike StageScript, this puts all pilots into one text. Neighbouring string literals join into
// one section, and the comma after "$END\n" parts the pilots; losing one would merge two sections
// and leave the last array entry null.
std::string EndingScript() {
  // The game centres a line by its length at 10 pixels a character; each
  // line is worded so that its bold drawn width comes close to that.
  static const char* const kSections[CharacterCount] = {
      "#end1.bmp\n"
      "The Heart of the Mire fell silent at last.\n"
      "Ren flew home as first light filled the sky.\n"
      "Below, Lanth lit its lamps, the first in weeks.\n"
      "#end2.bmp\n"
      "\"Dex, put the kettle on. I'll be right in.\"\n"
      "Ren Aster, first pilot of the Lanth defence.\n"
      "$SUBEND\n"
      "They say Ren still flies the night patrol,\n"
      "in case the dark ever tries it again.\n"
      "The End\n"
      "$END\n",
      "#end3.bmp\n"
      "The Mire broke up like river ice in spring.\n"
      "Kite flew three little loops over the port,\n"
      "just to show off. HQ let it slide.\n"
      "#end4.bmp\n"
      "\"A medal? I'd like a faster engine, sir.\"\n"
      "Kite Varro, the quickest flier of the wing.\n"
      "$SUBEND\n"
      "At first light, a new engine was fitted,\n"
      "with a note: \"Try to bring it back. - Dex\"\n"
      "The End\n"
      "$END\n",
      "#end5.bmp\n"
      "The Heart faded, and the chill left with it.\n"
      "Mara set down at the still lake of Serin.\n"
      "For the first time in years, she heard birds.\n"
      "#end6.bmp\n"
      "\"Veyl is gone, the Mire is gone,\"\n"
      "\"and so is the girl I used to be.\"\n"
      "Mara Sol, lost in the gate, but back at last.\n"
      "$SUBEND\n"
      "She planted a little tree at the site of the gate.\n"
      "It grows there still, green and quiet.\n"
      "The End\n"
      "$END\n",
  };
  std::string out;
  // Heads each section with "$0", "$1" or "$2", the character index. Sections must end in a
  // newline, or the next heading would not start on a line of its own.
  for (int c = 0; c < CharacterCount; ++c) out += "$" + std::to_string(c) + "\n" + kSections[c];
  return out;
}

}  // namespace quill::makedata
