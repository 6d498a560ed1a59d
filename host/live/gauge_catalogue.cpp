#include "host/live/gauge_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/core/gauge_families.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/panel/parameter_keys.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/png_file.h"

namespace kestrel::host::live {
namespace {

using nlohmann::json;

// The picture brought within thumbnail_side, each pixel the mean of the
// premultiplied pixels it covers (the thumbnail is for the eye alone).
render::Image shrink(const render::Image& picture) {
    const int side = std::max(picture.width(), picture.height());
    if (side <= thumbnail_side) return picture;
    const double scale = static_cast<double>(thumbnail_side) / side;
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    render::Image small(width, height);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * picture.height() / height;
        const int y1 = std::max(y0 + 1, (y + 1) * picture.height() / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * picture.width() / width;
            const int x1 = std::max(x0 + 1, (x + 1) * picture.width() / width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const render::Rgba& p = picture.at(sx, sy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            const auto count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            auto mean = [&](std::uint32_t total) {
                return static_cast<std::uint8_t>((total + count / 2) / count);
            };
            small.at(x, y) = {mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])};
        }
    }
    return small;
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t word = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) word |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) word |= static_cast<std::uint8_t>(bytes[i + 2]);
        text.push_back(digits[(word >> 18) & 63]);
        text.push_back(digits[(word >> 12) & 63]);
        text.push_back(i + 1 < bytes.size() ? digits[(word >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? digits[word & 63] : '=');
    }
    return text;
}

}  // namespace

std::string catalogue_message(const std::string& module_path) {
    Host host(module_path);
    render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    render::FontLibrary fonts;
    std::vector<std::string> names;
    for (const auto* header : host.module().gauges())
        if (header && header->name) names.emplace_back(header->name);
    json gauges = json::array();
    for (const std::string& name : names) {
        json entry = {{"name", name}, {"family", std::string(gauge_family(name))}};
        try {
            GaugeInstance& gauge = host.place(name);
            host.update();
            const render::PictureSize size = render::gauge_picture_size(gauge, bitmaps);
            entry["size"] = {size.width, size.height};
            const render::Image picture = shrink(render::draw_gauge(gauge, bitmaps, fonts));
            entry["thumbnail"] =
                "data:image/png;base64," +
                base64(render::encode_png(picture, 0, 0, picture.width(), picture.height()));
            host.remove(gauge.name);
        } catch (const HostError&) {
            // Listed without a thumbnail: the page shows its name alone.
        }
        json keys = json::array();
        for (const ParameterKey& key : parameter_keys(name)) {
            json described = {{"key", key.key},
                              {"meaning", key.meaning},
                              {"without", key.without},
                              {"what", parameter_takes(key)}};
            switch (key.takes) {
            case ParameterKey::Takes::number:
                described["takes"] = "number";
                described["low"] = key.low;
                described["high"] = key.high;
                described["whole"] = key.whole;
                if (key.step > 0) described["step"] = key.step;
                if (!key.names.empty())
                    described["names"] =
                        std::vector<std::string>(key.names.begin(), key.names.end());
                break;
            case ParameterKey::Takes::text:
                described["takes"] = "text";
                if (key.longest > 0) described["longest"] = key.longest;
                break;
            case ParameterKey::Takes::flag:
                described["takes"] = "flag";
                break;
            }
            if (key.repeats) described["repeats"] = true;
            keys.push_back(std::move(described));
        }
        entry["keys"] = std::move(keys);
        gauges.push_back(std::move(entry));
    }
    return json{{"type", "catalogue"}, {"gauges", gauges}}.dump(-1, ' ', false,
                                                                json::error_handler_t::replace);
}

}  // namespace kestrel::host::live
