/*
 * Turns the text of a host script into a list of commands, one for each line that still holds a
 * word once its comment is cut. A line is split into words, the first word selects a branch, and
 * that branch checks the word count before it reads arguments into the general fields a, b, c,
 * text and node. Branches that take free text go back to the raw line, because splitting loses its
 * spacing. Parsing stops at the first bad line, and nothing is executed here.
 */
#include "HostScript.h"

#include <cctype>
#include <sstream>

#include "HostNumber.h"

namespace host {

namespace {

// Colons are let through so that a qualified class name such as game::Title passes. The cast keeps
// isalnum defined for bytes above 127, which may be negative as plain char.
bool isIdentifier(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')) return false;
    return true;
}

// Node names are single words; "//" is added by the search, so a name must not start with '/'.
bool isNodeName(const std::string& s) {
    return !s.empty() && s[0] != '/';
}

// The text of `raw` after its first `skip` words, trimmed.
std::string restAfterWords(const std::string& raw, int skip) {
    // Each round skips blanks and then one word, leaving `at` on the blank after it. For
    // "expect-text btn  Hello world" and skip 2, `at` goes to 11, then 15, and the result is
    // "Hello world". A line that ends with the last skipped word gives an empty string.
    std::size_t at = 0;
    for (int i = 0; i < skip; ++i) {
        at = raw.find_first_not_of(" \t", at);
        at = raw.find_first_of(" \t", at);
        if (at == std::string::npos) return "";
    }
    std::string rest = raw.substr(at);
    rest.erase(0, rest.find_first_not_of(" \t"));
    // The carriage return is trimmed too, since getline leaves it on lines with Windows endings.
    // If nothing is left, npos + 1 wraps to 0 and the erase still works.
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    return rest;
}

}  // namespace

// `out` is appended to and not cleared, so after a false return it still holds the commands of the
// lines before the bad one.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the script's own text.
        ++lineNo;
        auto hash = raw.find('#');
        // The cut is made wherever the '#' stands, even inside free text: "expect-log item #3"
        // waits for "item".
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Sets the error and returns false, so a branch can report and leave in one statement. The
        // half-filled command is local and is dropped.
        auto fail = [&](const std::string& message) {
            error = std::to_string(lineNo) + ": " + message;
            return false;
        };
        ScriptCommand cmd;
        cmd.line = lineNo;
        const std::string& verb = w[0];
        if (verb == "wait") {
            if (w.size() != 2 || !parseNumber(w[1], cmd.a) || cmd.a < 0)
                return fail("wait wants a number of seconds");
            cmd.kind = ScriptCommand::Kind::Wait;
        } else if (verb == "touch") {
            if (w.size() != 4 || !parseNumber(w[2], cmd.a) || !parseNumber(w[3], cmd.b))
                return fail("touch wants down|move|up X Y");
            if (w[1] == "down")
                cmd.kind = ScriptCommand::Kind::TouchDown;
            else if (w[1] == "move")
                cmd.kind = ScriptCommand::Kind::TouchMove;
            else if (w[1] == "up")
                cmd.kind = ScriptCommand::Kind::TouchUp;
            else
                return fail("touch wants down, move or up, not \"" + w[1] + "\"");
        } else if (verb == "tilt") {
            if (w.size() != 4 || !parseNumber(w[1], cmd.a) || !parseNumber(w[2], cmd.b) ||
                !parseNumber(w[3], cmd.c))
                return fail("tilt wants X Y Z");
            cmd.kind = ScriptCommand::Kind::Tilt;
        } else if (verb == "background" || verb == "foreground") {
            if (w.size() != 1) return fail(verb + " takes no argument");
            cmd.kind =
                verb == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
        } else if (verb == "screenshot") {
            if (w.size() != 2) return fail("screenshot wants one file name");
            // More than four characters are required, so a bare ".png" is refused. Only this copy
            // is lowered: "A.PNG" passes and keeps its case in the command.
            std::string ext = w[1].size() > 4 ? w[1].substr(w[1].size() - 4) : "";
            for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (ext != ".png") return fail("screenshot writes PNG files: the name must end in .png");
            cmd.kind = ScriptCommand::Kind::Screenshot;
            cmd.text = w[1];
        } else if (verb == "expect-scene" || verb == "expect-node") {
            // NAME [TIMEOUT]: a screen class or a node
            const bool scene = verb == "expect-scene";
            if (w.size() < 2 || w.size() > 3 || !(scene ? isIdentifier(w[1]) : isNodeName(w[1])))
                return fail(verb + (scene ? " wants a screen class name" : " wants a node name") +
                            " and an optional time-out");
            cmd.kind = scene ? ScriptCommand::Kind::ExpectScene : ScriptCommand::Kind::ExpectNode;
            (scene ? cmd.text : cmd.node) = w[1];
            // Set before the optional word is read, so a given time-out replaces it and a missing
            // one leaves it in place.
            cmd.a = kDefaultExpectTimeout;
            if (w.size() == 3 && (!parseNumber(w[2], cmd.a) || cmd.a < 0))
                return fail("bad time-out \"" + w[2] + "\"");
        } else if (verb == "expect-log") {
            if (w.size() < 2) return fail("expect-log wants the text to wait for");
            cmd.kind = ScriptCommand::Kind::ExpectLog;
            // Taken from the raw line, so double blanks inside the text survive.
            cmd.text = restAfterWords(raw, 1);
            cmd.a = kDefaultExpectTimeout;
        } else if (verb == "tap" || verb == "press") {
            if (w.size() != 2 || !isNodeName(w[1])) return fail(verb + " wants one node name");
            cmd.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Press;
            cmd.node = w[1];
        } else if (verb == "release") {
            if (w.size() != 1) return fail("release takes no argument");
            cmd.kind = ScriptCommand::Kind::Release;
        } else if (verb == "drag") {
            cmd.c = kDefaultDragSeconds;
            // The size tests come first because the later operands index into the words. Offsets
            // may be negative, the duration may not: "drag knob 0 -120" gives a = 0, b = -120 and
            // the default c.
            if (w.size() < 4 || w.size() > 5 || !isNodeName(w[1]) || !parseNumber(w[2], cmd.a) ||
                !parseNumber(w[3], cmd.b) || (w.size() == 5 && (!parseNumber(w[4], cmd.c) || cmd.c < 0)))
                return fail("drag wants a node name, DX DY and optional seconds");
            cmd.kind = ScriptCommand::Kind::Drag;
            cmd.node = w[1];
        } else if (verb == "expect-text") {
            if (w.size() < 3 || !isNodeName(w[1])) return fail("expect-text wants a node name and a text");
            cmd.kind = ScriptCommand::Kind::ExpectText;
            cmd.node = w[1];
            cmd.text = restAfterWords(raw, 2);
            cmd.a = kDefaultExpectTimeout;
        } else if (verb == "type") {
            if (w.size() < 2) return fail("type wants the text to type");
            cmd.kind = ScriptCommand::Kind::Type;
            cmd.text = restAfterWords(raw, 1);
        } else if (verb == "lobi") {
            if (w.size() < 2) return fail("lobi wants a leaderboard command");
            cmd.kind = ScriptCommand::Kind::Lobi;
            cmd.text = restAfterWords(raw, 1);
        } else if (verb == "clock") {
            // The sign is mandatory and is split off before the number is parsed, so "-90" is read
            // as 90 and negated below.
            if (w.size() != 2 || (w[1][0] != '+' && w[1][0] != '-') || !parseNumber(w[1].substr(1), cmd.a))
                return fail("clock wants +SECONDS or -SECONDS");
            if (w[1][0] == '-') cmd.a = -cmd.a;
            cmd.kind = ScriptCommand::Kind::Clock;
        } else if (verb == "monkey") {
            // the seed is a whole number the generator takes as it is
            if (w.size() != 3 || !parseNumber(w[1], cmd.a) || cmd.a <= 0 || !parseNumber(w[2], cmd.b) ||
                cmd.b < 0 || cmd.b > 4294967295.0 ||
                cmd.b != static_cast<double>(static_cast<long long>(cmd.b)))
                return fail("monkey wants SECONDS (above 0) and a whole SEED (0..4294967295)");
            // The seed has passed its range test before the whole-number cast, so the cast cannot
            // overflow. A double holds every whole number in that range exactly; 7.5 is refused
            // because it truncates to 7.
            cmd.kind = ScriptCommand::Kind::Monkey;
        } else if (verb == "chain") {
            cmd.a = kDefaultExpectTimeout;
            if (w.size() > 2 || (w.size() == 2 && (!parseNumber(w[1], cmd.a) || cmd.a < 0)))
                return fail("chain wants an optional time-out");
            cmd.kind = ScriptCommand::Kind::Chain;
        } else if (verb == "play") {
            cmd.a = kDefaultPlayTimeout;
            if (w.size() < 3 || w.size() > 4 || w[1] != "until" || !isIdentifier(w[2]) ||
                (w.size() == 4 && (!parseNumber(w[3], cmd.a) || cmd.a < 0)))
                return fail("play wants until SCREEN and an optional time-out");
            cmd.kind = ScriptCommand::Kind::Play;
            cmd.text = w[2];
        } else if (verb == "debug-menu") {
            if (w.size() != 1) return fail("debug-menu takes no argument");
            cmd.kind = ScriptCommand::Kind::DebugMenu;
        } else if (verb == "return") {
            if (w.size() != 1) return fail("return takes no argument");
            cmd.kind = ScriptCommand::Kind::Return;
        } else if (verb == "save-text") {
            if (w.size() != 3 || !isNodeName(w[1])) return fail("save-text wants a node name and a file");
            cmd.kind = ScriptCommand::Kind::SaveText;
            cmd.node = w[1];
            cmd.text = w[2];
            cmd.a = kDefaultExpectTimeout;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        // Reached only when a branch has accepted the whole line, so the list keeps script order.
        out.push_back(cmd);
    }
    return true;
}

}  // namespace host
