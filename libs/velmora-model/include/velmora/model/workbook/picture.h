#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_model::calc {

// A corner of a picture: the cell it falls in and how far into that cell, in pixels.
struct PictureCorner {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  double dx_px = 0.0;
  double dy_px = 0.0;

  friend bool operator==(const PictureCorner&, const PictureCorner&) = default;
};

// A picture placed on a sheet (JSON "pictures"), its bytes as a data URL. `anchor` tells how it
// follows the cells: "twoCell" moves and sizes with the cells under its corners `from` and `to`,
// "oneCell" moves with the cell under `from`, "absolute" stays at (x_px, y_px) from the sheet's
// corner. Its size is width_px by height_px whatever the anchor. `edit_as` is the way xlsx files
// let a two-cell picture follow the cells when they are edited ("oneCell", "absolute").
struct SheetPicture {
  std::string name;
  std::string description;  // the alternative text
  std::string data_url;
  std::string anchor = "oneCell";
  std::optional<std::string> edit_as;
  PictureCorner from;
  std::optional<PictureCorner> to;
  double x_px = 0.0;
  double y_px = 0.0;
  double width_px = 0.0;
  double height_px = 0.0;

  friend bool operator==(const SheetPicture&, const SheetPicture&) = default;
};

// A relationship a kept drawing shape names (a picture fill, a link), under the id it names it by:
// its type, and the part it reaches or, `external`, the address.
struct DrawingLink {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;

  friend bool operator==(const DrawingLink&, const DrawingLink&) = default;
};

// A drawing shape of an ods sheet the model cannot hold (a shape, a line, a text box), as the
// file held it (JSON "odsShapes"): the element and the automatic styles it names, standing in the
// cell at `row`, `col` when given, else on the sheet. An ods save writes it back.
struct OdsShape {
  std::string xml;
  std::string styles;
  std::optional<std::uint32_t> row;
  std::optional<std::uint32_t> col;

  friend bool operator==(const OdsShape&, const OdsShape&) = default;
};

// The media type of a picture file by its name's extension (any case); "application/octet-stream"
// for one that is no picture.
inline std::string picture_media_type(std::string_view name) {
  std::string ext(name.substr(name.rfind('.') == std::string_view::npos ? name.size() : name.rfind('.') + 1));
  for (char& c : ext) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return "image/jpeg";
  if (ext == "tif" || ext == "tiff") return "image/tiff";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "emf" || ext == "wmf") return "image/x-" + ext;
  if (ext == "png" || ext == "gif" || ext == "bmp" || ext == "webp") return "image/" + ext;
  return "application/octet-stream";
}

// The extension a picture's data URL is stored under: the one its media type names, "png" for
// a text that names none.
inline std::string picture_extension(std::string_view data_url) {
  constexpr std::string_view kImage = "data:image/";
  if (!data_url.starts_with(kImage)) return "png";
  std::string_view sub = data_url.substr(kImage.size());
  sub = sub.substr(0, std::min(sub.find(';'), sub.find(',')));
  if (sub == "jpeg" || sub == "jpg") return "jpeg";
  if (sub.starts_with("svg")) return "svg";
  if (sub == "x-emf" || sub == "emf") return "emf";
  if (sub == "x-wmf" || sub == "wmf") return "wmf";
  if (sub == "tiff") return "tif";
  if (sub == "gif" || sub == "bmp" || sub == "webp") return std::string(sub);
  return "png";
}

}  // namespace velmora_model::calc
