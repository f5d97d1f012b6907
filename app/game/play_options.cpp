/*
 * Turns the words after "play" into a PlayOptions value, or into a help request or a one-line
 * error. The parser walks the arguments once, left to right, and the small number readers check
 * each numeric text in full before anything is stored. Options are handed back only when the whole
 * list was accepted, so a caller never gets a half-filled set. The usage text and the default
 * preferences path live here too, and the text has to be kept in step with the defaults in play.h
 * and RunPlay.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "app/game/play.h"
#include "platform/sdk/consent/consent_sdk.h"

namespace game {

namespace {

// Numbers are digits only: no sign, no space, no base prefix, no exponent.
bool AllDigits(const std::string& text) {
  // The empty check matters because all_of is true for an empty range.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both bounds are inclusive, and out is written only on success. A number too long for the type
// comes back as an error from from_chars, so it is refused and does not wrap round.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
  long long v = 0;
  if (!AllDigits(text)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Separate from ParseInt because a seed may use all 64 bits, beyond the largest long long.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  uint64_t v = 0;
  if (!AllDigits(text)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

// Digits with an optional decimal fraction ("3", "3.5").
bool ParseSeconds(const std::string& text, double& out) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "0" : text.substr(dot + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // Zero is refused in every spelling, such as "0" or "0.00", so a limit or an interval is always
  // above 0.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

}  // namespace

// The raw string is returned exactly as laid out here, line breaks and indentation included.
std::string PlayUsage() {
  return R"(Usage: frostroll play [options]

Starts the game as a phone would (loading screen, race scene, home screen) and plays
it headless on a fixed time step, printing an account of what happens.

Options:
  --levels N          races to play before stopping (default 3)
  --seed S            seed of the random source (default: a random seed, printed)
  --prefs FILE        preferences file (default $XDG_DATA_HOME/frostroll/prefs.json,
                      or ~/.local/share/frostroll/prefs.json); the next run goes on
                      from the level stored there
  --human MODE        autopilot: the built-in player steers the human with the
                      joystick and taps the screens; idle: nobody touches the
                      joystick (default autopilot)
  --events FILE|-     write every analytics event as one JSON line
                      {"t": game seconds, "name": ..., "params": {...}} to FILE,
                      or to standard output with -
  --max-seconds T     stop after T seconds of game time (default 240 per level)
  --start-time UNIX   the wall clock at start, in unix seconds (default: now)
  --ads PROFILE       how the simulated ad network answers: fill (every ad loads
                      and is watched to the end), none (no ad ever loads) or flaky
                      (some loads and shows fail, some viewers close early);
                      default: the profile named in content/settings/ads.json
  --consent ANSWER    what the player answers the consent form: granted, refused
                      (ads are not personalised), form-error (the form fails; no
                      consent) or none (no form is needed; no consent is stored)
                      (default granted)
  --remote FILE       the remote configuration's values (a JSON object of key to
                      number, bool or text) in place of content/settings/remote.json
  --watch-ads         take the rewarded offers: the end screens' ad buttons and the
                      boosters with no stock left (default: never)
  --screenshots DIR   draw the game offscreen and write PNG files to DIR: every
                      few seconds of game time and whenever a screen opens, named
                      by game time and screen (builds with the renderer only)
  --screenshot-every T  game seconds between screenshots (default 2)
  --quiet             print only the closing summary
  --help              show this text
)";
}

// Stops at the first problem. An option given twice keeps its last value, since each one simply
// overwrites the field.
ParseResult ParsePlayArguments(const std::vector<std::string>& args) {
  ParseResult result;
  PlayOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own step then skips it. The next argument is taken
    // whatever it looks like: "--prefs --quiet" makes "--quiet" the file name. The name a still
    // refers to the option itself, which the messages rely on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Help returns at once, so arguments after it are not looked at, while a mistake before it
      // has already ended the parsing with an error.
      result.help = true;
      return result;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--watch-ads") {
      o.watchAds = true;
    } else if (a == "--ads") {
      if (!value(v)) return result;
      if (v != "fill" && v != "none" && v != "flaky") {
        result.error = "--ads is fill, none or flaky, got '" + v + "'";
        return result;
      }
      o.ads = v;
    } else if (a == "--consent") {
      if (!value(v)) return result;
      if (!sdk::ConsentOutcomeNamed(v)) {
        result.error = "--consent is granted, refused, form-error or none, got '" + v + "'";
        return result;
      }
      o.consent = v;
    } else if (a == "--remote") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "--remote needs a file name";
        return result;
      }
      o.remotePath = v;
    } else if (a == "--levels") {
      long long n = 0;
      if (!value(v)) return result;
      // The upper bound keeps the value well inside int, so the cast below loses nothing.
      if (!ParseInt(v, 1, 100000, n)) {
        result.error = "--levels needs a whole number from 1, got '" + v + "'";
        return result;
      }
      o.levels = static_cast<int>(n);
    } else if (a == "--seed") {
      uint64_t s = 0;
      if (!value(v)) return result;
      if (!ParseUnsigned(v, s)) {
        result.error = "--seed needs a whole number from 0, got '" + v + "'";
        return result;
      }
      o.seed = s;
    } else if (a == "--prefs") {
      if (!value(v)) return result;
      // An empty path means the default place inside PlayOptions, so an empty argument is refused
      // here; otherwise it would silently select that default.
      if (v.empty()) {
        result.error = "--prefs needs a file name";
        return result;
      }
      o.prefsPath = v;
    } else if (a == "--human") {
      if (!value(v)) return result;
      if (v == "autopilot") {
        o.human = HumanMode::Autopilot;
      } else if (v == "idle") {
        o.human = HumanMode::Idle;
      } else {
        result.error = "--human is autopilot or idle, got '" + v + "'";
        return result;
      }
    } else if (a == "--events") {
      if (!value(v)) return result;
      // Empty stands for no events at all in PlayOptions, so it cannot be accepted as a name. A
      // lone "-" passes through and RunPlay picks it out.
      if (v.empty()) {
        result.error = "--events needs a file name or -";
        return result;
      }
      o.eventsPath = v;
    } else if (a == "--screenshots") {
      if (!value(v)) return result;
      // As with the events path, empty already means that no screenshots are wanted.
      if (v.empty()) {
        result.error = "--screenshots needs a folder";
        return result;
      }
      o.screenshotsDir = v;
    } else if (a == "--screenshot-every") {
      double t = 0;
      if (!value(v)) return result;
      if (!ParseSeconds(v, t)) {
        result.error = "--screenshot-every needs a number of seconds above 0, got '" + v + "'";
        return result;
      }
      o.screenshotEvery = t;
    } else if (a == "--max-seconds") {
      double t = 0;
      if (!value(v)) return result;
      if (!ParseSeconds(v, t)) {
        result.error = "--max-seconds needs a number of seconds above 0, got '" + v + "'";
        return result;
      }
      o.maxSeconds = t;
    } else if (a == "--start-time") {
      long long t = 0;
      if (!value(v)) return result;
      // Zero is accepted, and because startTime is optional it stays distinct from no start time
      // given.
      if (!ParseInt(v, 0, 253402300799LL, t)) {
        result.error = "--start-time needs unix seconds, got '" + v + "'";
        return result;
      }
      o.startTime = t;
    } else {
      result.error = "unknown option '" + a + "' (see frostroll play --help)";
      return result;
    }
  }
  // The only place where options is filled; on help or an error it stays empty, which is how a
  // caller can tell the cases apart.
  result.options = o;
  return result;
}

std::string DefaultPrefsPath() {
  // A variable that is set but empty counts as unset. With XDG_DATA_HOME at /data the result is
  // /data/frostroll/prefs.json.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/frostroll/prefs.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/frostroll/prefs.json";
  // With neither variable to go by, the file lands in the current working directory.
  return "frostroll-prefs.json";
}

}  // namespace game
