// The frame list (JSON) and the Tiled tileset (.tsx) of a sheet.
#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "formats/sheet.h"

namespace kyvo {
namespace {

// The sheet as named from the folder of the file that refers to it.
std::string ImageFrom(const std::string& image, const std::string& from) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::absolute(from).lexically_normal().parent_path();
  const fs::path rel = fs::absolute(image).lexically_normal().lexically_relative(dir);
  return rel.empty() ? fs::absolute(image).string() : rel.string();
}

std::string Xml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> FrameList(const Sheet& s, const std::string& jsonPath) {
  using Json = nlohmann::ordered_json;
  Json frames = s.hash ? Json::object() : Json::array();
  for (const Frame& f : s.frames) {
    Json frame = Json::object();
    if (!s.hash) frame["filename"] = f.name;  // the hash form's key
    frame["frame"] = {{"x", f.x}, {"y", f.y}, {"w", f.w}, {"h", f.h}};
    frame["rotated"] = false;
    frame["trimmed"] = false;
    frame["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", f.w}, {"h", f.h}};
    frame["sourceSize"] = {{"w", f.w}, {"h", f.h}};
    frame["duration"] = 100;  // milliseconds, Aseprite's default
    if (s.hash)
      frames[f.name] = std::move(frame);
    else
      frames.push_back(std::move(frame));
  }
  Json meta = {{"app", "kyvo-convert"},
               {"version", KYVO_VERSION},
               {"image", ImageFrom(s.image, jsonPath)},
               {"format", "I8"},  // 8-bit indexed, as Aseprite names it
               {"size", {{"w", s.width}, {"h", s.height}}},
               {"scale", std::to_string(s.scale)}};
  Json all = {{"frames", frames}};
  if (!s.tags.empty()) {
    // Phaser reads Aseprite's frameTags, PixiJS its own animations: frame names in order.
    Json& tags = meta["frameTags"] = Json::array();
    Json& animations = all["animations"] = Json::object();
    for (const FrameTag& t : s.tags) {
      tags.push_back({{"name", t.name}, {"from", t.from}, {"to", t.to}, {"direction", "forward"}});
      Json& names = animations[t.name] = Json::array();
      for (int64_t i = t.from; i <= t.to; i++) names.push_back(s.frames[i].name);
    }
  }
  all["meta"] = std::move(meta);
  // File names need not be UTF-8; such bytes become U+FFFD rather than a failure.
  const std::string text = all.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return {text.begin(), text.end()};
}

namespace {

using Json = nlohmann::ordered_json;

// Why a frame list is refused.
struct Refusal {
  std::string why;
};

// A whole number of pixels, 0 to 2^63 - 1.
bool Pixels(const Json& v, int64_t& out) {
  if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t{INT64_MAX}) {
    out = static_cast<int64_t>(v.get<uint64_t>());
    return true;
  }
  return false;  // a negative number is not unsigned
}

class Reader {
 public:
  std::vector<Frame> frames;

  // The "frames" of the plain form or of one texture, lying in image.
  void List(const Json& list, const std::string& where, const std::string& image) {
    if (!list.is_array() && !list.is_object())
      throw Refusal{where + "\"frames\" is neither an array nor an object"};
    for (auto it = list.begin(); it != list.end(); ++it)
      One(*it, list.is_object() ? it.key() : "", image);
  }

 private:
  std::string label;  // the frame's, for messages

  [[noreturn]] void Refuse(const std::string& why) { throw Refusal{label + why}; }

  // An object of whole pixels at key of f, with the fields named.
  void Rect(const Json& f, const char* key,
            std::initializer_list<std::pair<const char*, int64_t*>> fields) {
    const auto r = f.find(key);
    if (r == f.end() || !r->is_object()) Refuse(std::string(" has no \"") + key + "\"");
    for (const auto& [field, out] : fields) {
      const auto v = r->find(field);
      if (v == r->end() || !Pixels(*v, *out))
        Refuse(std::string(": \"") + key + "." + field + "\" is not a whole number of pixels");
    }
  }

  // A true or false at key of f, if there is one.
  std::optional<bool> Flag(const Json& f, const char* key) {
    const auto v = f.find(key);
    if (v == f.end()) return std::nullopt;
    if (!v->is_boolean()) Refuse(std::string(": \"") + key + "\" is not true or false");
    return v->get<bool>();
  }

  void One(const Json& f, std::string name, const std::string& image) {
    label = "frame " + std::to_string(frames.size());
    if (!f.is_object()) Refuse(" is not an object");
    if (const auto n = f.find("filename"); name.empty() && n != f.end()) {
      if (!n->is_string()) Refuse(": \"filename\" is not a string");
      name = n->get<std::string>();
    }
    Frame out;
    out.name = std::move(name);
    out.image = image;
    label = FrameLabel(frames.size(), out);
    Rect(f, "frame", {{"x", &out.x}, {"y", &out.y}, {"w", &out.w}, {"h", &out.h}});
    out.rotated = Flag(f, "rotated").value_or(false);
    // As PixiJS reads them: when it does not say, a frame with both sizes is trimmed.
    const bool sized = f.contains("spriteSourceSize") && f.contains("sourceSize");
    if (Flag(f, "trimmed").value_or(sized)) {
      Rect(f, "spriteSourceSize", {{"x", &out.offsetX}, {"y", &out.offsetY}});
      Rect(f, "sourceSize", {{"w", &out.sourceW}, {"h", &out.sourceH}});
    } else {
      out.sourceW = out.w, out.sourceH = out.h;
    }
    frames.push_back(std::move(out));
  }
};

// A string at key of v, or "".
std::string Text(const Json& v, const char* key) {
  const auto t = v.find(key);  // end() unless v is an object with key
  return t != v.end() && t->is_string() ? t->get<std::string>() : "";
}

std::vector<Frame> Frames(const Json& all) {
  const auto list = all.find("frames"), multi = all.find("textures");
  if (list == all.end() && multi == all.end())
    throw Refusal{"not a frame list (JSON with \"frames\" or \"textures\")"};
  Reader read;
  if (list != all.end()) {
    const auto meta = all.find("meta");
    read.List(*list, "", meta == all.end() ? "" : Text(*meta, "image"));
    return std::move(read.frames);
  }
  const Json& textures = *multi;
  if (!textures.is_array()) throw Refusal{"\"textures\" is not an array"};
  for (size_t i = 0; i < textures.size(); i++) {
    const Json& t = textures[i];
    const std::string texture = "texture " + std::to_string(i);
    if (!t.is_object()) throw Refusal{texture + " is not an object"};
    if (Text(t, "image").empty()) throw Refusal{texture + " has no \"image\" (its file name)"};
    const auto frames = t.find("frames");
    if (frames == t.end()) throw Refusal{texture + " has no \"frames\""};
    read.List(*frames, texture + ": ", Text(t, "image"));
  }
  return std::move(read.frames);
}

}  // namespace

IoResult<std::vector<Frame>> ReadFrameList(const std::vector<uint8_t>& bytes,
                                           const std::string& name) {
  Json all;
  try {
    all = Json::parse(bytes.begin(), bytes.end());
  } catch (const Json::parse_error& e) {
    return IoError{"read", name, 0,
                   e.byte > bytes.size()
                       ? "not a frame list: its JSON ends too early"
                       : "not a frame list: not JSON (byte " + std::to_string(e.byte) + ")"};
  } catch (const Json::out_of_range&) {  // a number beyond a double, such as 1e400
    return IoError{"read", name, 0, "not a frame list: a number in it is too large"};
  }
  try {
    return Frames(all);
  } catch (const Refusal& r) {
    return IoError{"read", name, 0, r.why};
  }
}

std::vector<uint8_t> Tileset(const Sheet& s, const std::string& tsxPath, const std::string& name) {
  auto n = [](int64_t v) { return "\"" + std::to_string(v) + "\""; };
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<tileset version=\"1.8\" name=\"" +
      Xml(name) + "\" tilewidth=" + n(s.grid.cellW) + " tileheight=" + n(s.grid.cellH) +
      " spacing=" + n(s.grid.spacing) + " margin=" + n(s.grid.margin) +
      " tilecount=" + n(static_cast<int64_t>(s.frames.size())) + " columns=" + n(s.columns) +
      ">\n"
      " <image source=\"" +
      Xml(ImageFrom(s.image, tsxPath)) + "\" width=" + n(s.width) + " height=" + n(s.height) +
      "/>\n"
      "</tileset>\n";
  return {text.begin(), text.end()};
}

}  // namespace kyvo
