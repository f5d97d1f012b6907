/*
 * Turns the racers' JSON files into skins, colours, flags, models and two animator controllers,
 * checking entries as it goes. Each parser fetches its list through List, reads it entry by entry
 * and logs faults with their place in the file. Skins and models are addressed by position, so
 * their lists end at the first bad entry, while a bad colour or flag is just left out.
 * LoadRacerContent runs the parsers and then compares the counts; shortfalls are logged and
 * whatever was read is still returned.
 */
#include "gameplay/racers/racer_content.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "gameplay/racers/skin_rules.h"
#include "platform/engine/content/content_path.h"
#include "platform/engine/log/debug_log.h"

using engine::Debug;
using nlohmann::json;

namespace {

// The returned pointer leads into the document and is valid only while that lives. Null means the
// fault is already logged, and the parsers then return an empty list.
const json* List(const json& document, const char* member, const std::string& source) {
  // The order of the tests matters: reading a member of a const document is defined only once it
  // is known to be an object that has the member.
  if (!document.is_object() || !document.contains(member) || !document[member].is_array()) {
    Debug::LogError(source + ": expected an object with the list \"" + member + "\"");
    return nullptr;
  }
  // Far above the few dozen entries the game ships.
  constexpr size_t kMaxEntries = 1024;
  // A list that is too long is refused whole, not cut: 1024 entries pass, 1025 give nothing.
  if (document[member].size() > kMaxEntries) {
    Debug::LogError(source + ": the list \"" + member + "\" holds " + std::to_string(document[member].size()) +
                    " entries, more than " + std::to_string(kMaxEntries) + "; refused");
    return nullptr;
  }
  return &document[member];
}

// Gives the zero-based place used in messages, such as "racers/skins.json: skins[2]" for the third
// skin.
std::string At(const std::string& source, const char* member, size_t i) {
  return source + ": " + member + "[" + std::to_string(i) + "]";
}

// On failure the output may already hold some of the channels, so callers must discard it.
bool ReadColor(const json& j, glm::vec4& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (size_t c = 0; c < j.size(); ++c) {
    if (!j[c].is_number()) return false;
    const float v = j[c].get<float>();
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(v >= 0.f && v <= 1.f)) return false;
    out[static_cast<int>(c)] = v;
  }
  if (j.size() == 3) out.a = 1.f;
  return true;
}

// Reads one required member into the type of the output. Numbers are checked for range before the
// conversion; a wrong type for a bool or string shows up as the exception below. On false the
// fault is logged and the output is unchanged.
template <class T>
bool Field(const json& entry, const char* name, T& out, const std::string& where) {
  if (!entry.contains(name)) {
    Debug::LogError(where + ": missing \"" + name + "\"");
    return false;
  }
  // A bool counts as integral in C++ but not as a number in JSON, so it must skip this check or
  // every true and false would be refused.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    // Whole numbers only, and within the type: a cast from anything else would be undefined.
    const json& v = entry[name];
    // Unsigned and signed values are compared in their own 64-bit type, so neither wraps. For a
    // 32-bit int, 2147483647 fits, 2147483648 does not, and 3.0 is refused because it is not
    // stored as an integer.
    const bool fits = v.is_number_integer() &&
                      (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                              : v.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                                    v.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max()));
    if (!fits) {
      Debug::LogError(where + ": \"" + name + "\" should be a whole number in range");
      return false;
    }
  }
  if constexpr (std::is_floating_point_v<T>) {
    const json& v = entry[name];
    // Compared as a double before narrowing: 1e39 is a valid double but beyond the largest float,
    // about 3.4e38.
    if (!v.is_number() || !(std::abs(v.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max()))) {
      Debug::LogError(where + ": \"" + name + "\" should be a number in range");
      return false;
    }
  }
  try {
    out = entry[name].get<T>();
    return true;
  } catch (const json::exception&) {
    Debug::LogError(where + ": \"" + name + "\" has the wrong type");
    return false;
  }
}

}  // namespace

std::vector<SkinData> ParseSkinTable(const json& document, const std::string& source) {
  std::vector<SkinData> out;
  const json* list = List(document, "skins", source);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = At(source, "skins", i);
    if (!e.is_object()) {
      Debug::LogError(where + ": not an object; the table ends here");
      break;
    }
    SkinData s;
    // The chain stops at the first bad field, so an entry reports one field fault at a time.
    bool ok = Field(e, "ID", s.ID, where) && Field(e, "coin", s.coin, where) &&
              Field(e, "UnlockSpecial", s.UnlockSpecial, where) && Field(e, "UnlockByDaily", s.UnlockByDaily, where) &&
              Field(e, "sprite", s.sprite, where) && Field(e, "giftSprite", s.giftSprite, where) &&
              Field(e, "name", s.name, where);
    // The ID must equal the index, so the third entry needs ID 2. That lets the table be indexed
    // by skin ID.
    if (ok && s.ID != static_cast<int>(i)) {
      Debug::LogError(where + ": ID " + std::to_string(s.ID) + " is not its position; the table ends here");
      ok = false;
    }
    if (ok && s.coin < 0) {
      Debug::LogError(where + ": a negative price; the table ends here");
      ok = false;
    }
    // Earlier skins are kept: a fault at index 3 leaves a table of three. Skipping the entry
    // instead would shift the later skins off their IDs.
    if (!ok) break;
    out.push_back(s);
  }
  return out;
}

std::vector<glm::vec4> ParseRacerColors(const json& document, const std::string& source) {
  std::vector<glm::vec4> out;
  const json* list = List(document, "colors", source);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    glm::vec4 c{1.f};
    if (!ReadColor((*list)[i], c)) {
      Debug::LogError(At(source, "colors", i) + ": a colour is three or four numbers from 0 to 1; left out");
      // Later colours move up one place when an entry is left out.
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::vector<std::string> ParseFlags(const json& document, const std::string& source) {
  std::vector<std::string> out;
  const json* list = List(document, "flags", source);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    // The length is tested before either letter is read, and the cast is needed because isupper is
    // undefined for negative char values. "FR" passes; "fr" and "FRA" do not.
    const bool code = e.is_string() && e.get<std::string>().size() == 2 &&
                      std::isupper(static_cast<unsigned char>(e.get<std::string>()[0])) &&
                      std::isupper(static_cast<unsigned char>(e.get<std::string>()[1]));
    if (!code) {
      Debug::LogError(At(source, "flags", i) + ": a flag is a two-letter country code in capitals; left out");
      continue;
    }
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<SkinModel> ParseSkinModels(const json& document, const std::string& source) {
  std::vector<SkinModel> out;
  const json* list = List(document, "models", source);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string where = At(source, "models", i);
    SkinModel m;
    if (!e.is_object() || !Field(e, "skin", m.skin, where) || !Field(e, "mesh", m.mesh, where)) {
      Debug::LogError(where + ": the models end here");
      break;
    }
    // The same rule as for skins: position and skin number must agree, so a gap ends the list.
    if (m.skin != static_cast<int>(i)) {
      Debug::LogError(where + ": skin " + std::to_string(m.skin) + " is not its position; the models end here");
      break;
    }
    // The height is optional. When absent, the default of SkinModel stands; when present but
    // unreadable, 1.7 is used and the model is kept.
    if (e.contains("headTop") && !Field(e, "headTop", m.headTop, where)) m.headTop = 1.7f;
    if (e.contains("materials") && e["materials"].is_array()) {
      for (size_t k = 0; k < e["materials"].size(); ++k) {
        const json& mj = e["materials"][k];
        // ReadColor fills the colour inside the condition below; a material that names no colour
        // keeps the default of RacerMaterial.
        RacerMaterial mat;
        if (!mj.is_object() || !mj.contains("name") || !mj["name"].is_string() ||
            (mj.contains("color") && !ReadColor(mj["color"], mat.color))) {
          Debug::LogError(where + ": material " + std::to_string(k) + " needs a name and a colour from 0 to 1; left out");
          continue;
        }
        mat.name = mj["name"].get<std::string>();
        m.materials.push_back(mat);
      }
    }
    // Guarantees that each returned model has at least a material 0.
    if (m.materials.empty()) {
      Debug::LogError(where + ": a body needs at least one material; one plain material is used");
      m.materials.push_back({"body", glm::vec4(1.f)});
    }
    const int slot = SkinColorSlot(m.skin);
    // Compared as int so that a negative slot, meaning no racer colour, passes. The model is kept
    // even when the slot is too high, since Player::SetUpColor tests the slot again before
    // painting.
    if (slot >= static_cast<int>(m.materials.size()))
      Debug::LogError(where + ": skin " + std::to_string(m.skin) + " takes the racer colour on material " +
                      std::to_string(slot) + " but has " + std::to_string(m.materials.size()));
    out.push_back(std::move(m));
  }
  return out;
}

RacerContent LoadRacerContent() {
  RacerContent c;
  // A file that does not load leaves its list empty, and the other files are still read.
  if (auto j = engine::LoadContentJson("racers/skins.json")) c.skins = ParseSkinTable(*j, "racers/skins.json");
  if (auto j = engine::LoadContentJson("racers/colors.json")) c.colors = ParseRacerColors(*j, "racers/colors.json");
  if (auto j = engine::LoadContentJson("racers/flags.json")) c.flags = ParseFlags(*j, "racers/flags.json");
  // Default paths, which models.json may replace; the controllers are therefore loaded only after
  // that file has been read.
  std::string character = "racers/animation/character.json";
  std::string emoji = "racers/animation/emoji.json";
  if (auto j = engine::LoadContentJson("racers/models.json")) {
    c.models = ParseSkinModels(*j, "racers/models.json");
    if (j->is_object() && (*j).contains("character") && (*j)["character"].is_string())
      character = (*j)["character"].get<std::string>();
    if (j->is_object() && (*j).contains("emoji") && (*j)["emoji"].is_string()) emoji = (*j)["emoji"].get<std::string>();
  }
  c.character = engine::LoadAnimatorController(character);
  c.emoji = engine::LoadAnimatorController(emoji);

  if (c.skins.empty()) Debug::LogError("racers/skins.json: no skins; the racers have nothing to wear");
  // A racer asked to wear a skin without a model keeps its present one, so a shortfall here is
  // logged and does not stop the load.
  if (c.models.size() < c.skins.size())
    Debug::LogError("racers/models.json: " + std::to_string(c.models.size()) + " models for " +
                    std::to_string(c.skins.size()) + " skins; the skins without a model cannot be worn");
  if (c.colors.size() < 5)
    Debug::LogWarning("racers/colors.json: " + std::to_string(c.colors.size()) +
                      " colours for five racers; the others keep their own");
  return c;
}
