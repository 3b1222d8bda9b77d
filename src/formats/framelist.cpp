// The frame list (JSON) and the Tiled tileset (.tsx) of a sheet.
#include <filesystem>
#include <nlohmann/json.hpp>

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
  Json frames = Json::array();
  for (const Frame& f : s.frames) {
    const Json frame = {{"filename", f.name},
                        {"frame", {{"x", f.x}, {"y", f.y}, {"w", f.w}, {"h", f.h}}},
                        {"rotated", false},
                        {"trimmed", false},
                        {"spriteSourceSize", {{"x", 0}, {"y", 0}, {"w", f.w}, {"h", f.h}}},
                        {"sourceSize", {{"w", f.w}, {"h", f.h}}},
                        {"duration", 100}};  // milliseconds, Aseprite's default
    frames.push_back(frame);
  }
  const Json meta = {{"app", "kyvo-convert"},
                     {"version", KYVO_VERSION},
                     {"image", ImageFrom(s.image, jsonPath)},
                     {"format", "I8"},  // 8-bit indexed, as Aseprite names it
                     {"size", {{"w", s.width}, {"h", s.height}}},
                     {"scale", std::to_string(s.scale)}};
  const Json all = {{"frames", frames}, {"meta", meta}};
  // File names need not be UTF-8; such bytes become U+FFFD rather than a failure.
  const std::string text = all.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return {text.begin(), text.end()};
}

IoResult<std::vector<Frame>> ReadFrameList(const std::vector<uint8_t>& bytes,
                                           const std::string& name) {
  using Json = nlohmann::ordered_json;
  const Json all = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (all.is_discarded() || !all.is_object() || !all.contains("frames"))
    return IoError{"read", name, 0, "not a frame list (JSON with \"frames\")"};
  const Json& list = all["frames"];
  if (!list.is_array() && !list.is_object())
    return IoError{"read", name, 0, "\"frames\" is neither an array nor an object"};
  std::vector<Frame> frames;
  for (auto it = list.begin(); it != list.end(); ++it) {
    const Json& f = *it;
    Frame out;
    const std::string number = "frame " + std::to_string(frames.size());
    out.name = list.is_object() ? it.key() : f.value("filename", number);
    if (!f.is_object() || !f.contains("frame") || !f["frame"].is_object())
      return IoError{"read", name, 0, number + " has no \"frame\" rectangle"};
    const Json& r = f["frame"];
    int64_t* fields[] = {&out.x, &out.y, &out.w, &out.h};
    const char* keys[] = {"x", "y", "w", "h"};
    for (int k = 0; k < 4; k++) {
      if (!r.contains(keys[k]) || !r[keys[k]].is_number_integer() || r[keys[k]].get<int64_t>() < 0)
        return IoError{
            "read", name, 0,
            number + " (" + out.name + "): \"" + keys[k] + "\" is not a whole number of pixels"};
      *fields[k] = r[keys[k]].get<int64_t>();
    }
    frames.push_back(out);
  }
  return frames;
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
