// The pages of the gauge reference: index.html listing every gauge with its
// family, line and thumbnail, and one page a gauge under gauges/. Plain HTML
// with the style inline, relative links and pictures, no script but the
// index's filter: the folder reads offline from wherever it is copied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/render/image.h"
#include "host/sheet/gauge_facts.h"

namespace kestrel::host::sheet {

// The file stem of a gauge: "NN_NAME".
std::string gauge_stem(const GaugeFacts& facts);

// Writes the gauge's pictures into gauges/STEM/ and its page gauges/STEM.html
// under `folder` (host/core/output_file.h: never through a symbolic link,
// each file replaced named on `notes`); returns the page's path relative to
// `folder`. Throws HostError when a file cannot be written.
std::string write_gauge_page(const GaugeFacts& facts, const std::filesystem::path& folder,
                             std::ostream* notes = nullptr);

// Writes `image` as a PNG file as write_gauge_page writes its files.
void write_picture(const render::Image& image, const std::filesystem::path& path,
                   std::ostream* notes);

// A picture under `small_side` pixels either way is shown enlarged beside its
// own size, by a whole factor that makes its longer side about
// `enlarged_side`, at least 2, drawn pixel for pixel.
inline constexpr int small_side = 64;
inline constexpr int enlarged_side = 128;
int enlargement_factor(int width, int height);
// The index's thumbnails are at most `thumbnail_width` x `thumbnail_height`;
// a small picture is enlarged by the largest whole factor within them, when
// that is 2 or more.
inline constexpr int thumbnail_width = 160;
inline constexpr int thumbnail_height = 72;
int thumbnail_factor(int width, int height);

// index.html's text: the gauges by family (host/core/gauge_families.h), each
// with its line (gauge_descriptions.h), and a filter box whose few lines of
// script hide the rows and families that do not match; without script the
// box stays hidden and every row shows. `contact` names each gauge's contact picture (its states
// side by side) relative to the folder, in the order of `gauges`.
std::string index_page(const std::vector<GaugeFacts>& gauges,
                       const std::vector<std::string>& contact, bool night);

// The unit of a host variable in words, from its vocabulary row; "-" for a
// token the vocabulary does not name.
std::string token_unit(std::int32_t token);

}  // namespace kestrel::host::sheet
