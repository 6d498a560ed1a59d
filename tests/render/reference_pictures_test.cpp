// The renderer against its reference pictures (reference_pictures.h): the
// same states drawn again must match, but for rounding and the pixels along
// edges that a different resampling may shift a little.
//
// A picture matches when its size is the reference's, the mean difference is
// at most 1 level in 255 a channel, no pixel is off by more than 48 levels in
// a channel, and at most 1 % of its pixels are off by more than 8 levels, each
// of them within 2 pixels of an edge of the reference (a pixel whose 3 x 3
// neighbourhood varies by more than 14 levels in a channel; see edge_levels).
// A filter that shifts an edge by a fraction of a pixel stays within this; a
// picture moved, missing or drawn in another colour does not.
#include "tests/render/reference_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/render/png_file.h"

namespace {

using namespace kestrel;
using host::render::Image;
using host::render::Rgba;

// No pixel may be off by more than this many levels in a channel.
constexpr int most_off = 48;

struct Comparison {
    bool same_size = true;
    double mean = 0;           // levels a channel
    std::size_t off = 0;       // pixels off by more than 8 levels
    std::size_t off_away = 0;  // those not within 2 pixels of an edge
    std::size_t pixels = 0;
    int away_x = -1, away_y = -1;  // the first of those
    int worst = 0;                 // the largest difference of a channel
    int worst_x = -1, worst_y = -1;

    bool matches() const {
        return same_size && mean <= 1.0 && worst <= most_off && off * 100 <= pixels &&
               off_away == 0;
    }
    std::string text() const {
        std::ostringstream out;
        if (!same_size) return "not the size of the reference";
        out << "mean difference " << mean << " levels, " << off << " of " << pixels
            << " pixels off by more than 8 (" << off_away << " away from any edge";
        if (off_away) out << ", the first at " << away_x << "," << away_y;
        out << "), at most " << worst << " levels off";
        if (worst > most_off) out << " at " << worst_x << "," << worst_y;
        return out.str();
    }
};

// A pixel of the reference is an edge when its 3 x 3 neighbourhood varies by
// more than this many levels in a channel. Each element is laid over the
// others at its placed size, where the reference averaged the finished
// gauge: where the soft rim of a picture lies over another picture's edge
// the two differ, and such an edge can vary by as little as 14 levels once
// covered (the NAV indicators' course knob over their bezel).
constexpr int edge_levels = 14;
// Off pixels may lie this many pixels from an edge.
constexpr int reach = 2;

int channel(Rgba p, int c) { return c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a; }

// Where `drawn` is off (by more than 8 levels), in red over a dimmed
// reference; yellow where that is away from any edge.
Image difference(const Image& drawn, const Image& reference, const std::vector<char>& near);

Comparison compare(const Image& drawn, const Image& reference, const char* diff_file = nullptr) {
    Comparison result;
    if (drawn.width() != reference.width() || drawn.height() != reference.height()) {
        result.same_size = false;
        return result;
    }
    const int w = reference.width(), h = reference.height();
    result.pixels = static_cast<std::size_t>(w) * h;
    // Edges of the reference, then grown by `reach` pixels.
    std::vector<char> edge(result.pixels, 0), near(result.pixels, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4 && !edge[y * std::size_t(w) + x]; ++c) {
                int low = 255, high = 0;
                for (int j = std::max(0, y - 1); j <= std::min(h - 1, y + 1); ++j)
                    for (int i = std::max(0, x - 1); i <= std::min(w - 1, x + 1); ++i) {
                        int v = channel(reference.at(i, j), c);
                        low = std::min(low, v), high = std::max(high, v);
                    }
                if (high - low > edge_levels) edge[y * std::size_t(w) + x] = 1;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!edge[y * std::size_t(w) + x]) continue;
            for (int j = std::max(0, y - reach); j <= std::min(h - 1, y + reach); ++j)
                for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i)
                    near[j * std::size_t(w) + i] = 1;
        }
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                int d = std::abs(channel(drawn.at(x, y), c) - channel(reference.at(x, y), c));
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > result.worst) result.worst = worst, result.worst_x = x, result.worst_y = y;
            if (worst > 8) {
                ++result.off;
                if (!near[y * std::size_t(w) + x] && result.off_away++ == 0)
                    result.away_x = x, result.away_y = y;
            }
        }
    result.mean = total / (4.0 * static_cast<double>(result.pixels));
    if (diff_file && !result.matches())
        host::render::write_png(difference(drawn, reference, near), diff_file);
    return result;
}

Image difference(const Image& drawn, const Image& reference, const std::vector<char>& near) {
    Image out(reference.width(), reference.height());
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            Rgba a = drawn.at(x, y), b = reference.at(x, y);
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(channel(a, c) - channel(b, c)));
            auto dim = static_cast<std::uint8_t>((b.r + b.g + b.b) / 12);
            out.at(x, y) = worst <= 8                                     ? Rgba{dim, dim, dim, 255}
                           : near[y * std::size_t(reference.width()) + x] ? Rgba{255, 0, 0, 255}
                                                                          : Rgba{255, 255, 0, 255};
        }
    return out;
}

TEST(ReferenceComparison, TellsRoundingAndEdgesFromAWrongPicture) {
    // A 40 x 40 grey field with a white square (10..19): its border is an edge.
    auto field = [] {
        Image image(40, 40, Rgba{60, 60, 60, 255});
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) image.at(x, y) = {250, 250, 250, 255};
        return image;
    };
    const Image reference = field();
    struct Case {
        const char* what;
        void (*change)(Image&);
        bool matches;
    };
    const Case cases[] = {
        {"the same", [](Image&) {}, true},
        {"one level off everywhere",
         [](Image& image) {
             for (int y = 0; y < 40; ++y)
                 for (int x = 0; x < 40; ++x) image.at(x, y).g += 1;
         },
         true},
        {"one pixel beside the square's edge, 48 levels off",
         [](Image& image) {
             image.at(20, 12) = {108, 60, 60, 255};
         },
         true},
        {"one pixel beside the square's edge, 49 levels off",
         [](Image& image) {
             image.at(20, 12) = {109, 60, 60, 255};
         },
         false},
        {"one pixel two pixels out from the square's edge",
         [](Image& image) {
             image.at(22, 12) = {90, 60, 60, 255};
         },
         true},
        {"one pixel three pixels out from the square's edge",
         [](Image& image) {
             image.at(23, 12) = {90, 60, 60, 255};
         },
         false},
        {"one pixel away from any edge",
         [](Image& image) {
             image.at(30, 30) = {90, 60, 60, 255};
         },
         false},
        {"the square's edge softened along one side (10 pixels, 0.6 %)",
         [](Image& image) {
             for (int y = 10; y < 20; ++y) image.at(20, y) = {100, 100, 100, 255};
         },
         true},
        {"the square's edge softened along two sides (20 pixels, 1.25 %)",
         [](Image& image) {
             for (int i = 10; i < 20; ++i)
                 image.at(20, i) = {100, 100, 100, 255}, image.at(i, 20) = {100, 100, 100, 255};
         },
         false},
        {"two levels off everywhere",
         [](Image& image) {
             for (int y = 0; y < 40; ++y)
                 for (int x = 0; x < 40; ++x)
                     image.at(x, y).r += 2, image.at(x, y).g += 2, image.at(x, y).b += 2;
         },
         false},
    };
    for (const Case& c : cases) {
        Image drawn = field();
        c.change(drawn);
        Comparison comparison = compare(drawn, reference);
        EXPECT_EQ(comparison.matches(), c.matches) << c.what << ": " << comparison.text();
    }
    EXPECT_FALSE(compare(Image(40, 41), reference).matches());
}

TEST(ReferencePictures, TheRendererDrawsTheReferencePicturesAgain) {
    namespace fs = std::filesystem;
    const fs::path reference = fs::path(KESTREL_SOURCE_DIR) / "tests/render/reference";
    // One folder a process: another build tree may run the same test at once.
    const fs::path drawn =
        fs::path(testing::TempDir()) / ("kestrel_reference_pictures_" + std::to_string(getpid()));
    fs::remove_all(drawn);
    const std::vector<std::string> files =
        test::draw_reference_pictures(drawn.string(), KESTREL_MODULE, KESTREL_COCKPIT_PANEL);
    std::size_t references = 0;
    for (const auto& entry : fs::recursive_directory_iterator(reference))
        references += entry.path().extension() == ".png";
    EXPECT_EQ(files.size(), references)
        << "a reference picture is no longer drawn, or a new one has none";
    double worst_mean = 0, worst_off = 0;
    int worst_pixel = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(reference / file)) << "no reference picture";
        // A picture that does not match leaves FILE.diff.png beside what was drawn.
        const std::string diff = (drawn / file).string() + ".diff.png";
        Comparison comparison =
            compare(host::render::read_png((drawn / file).string()),
                    host::render::read_png((reference / file).string()), diff.c_str());
        EXPECT_TRUE(comparison.matches()) << comparison.text();
        worst_mean = std::max(worst_mean, comparison.mean);
        worst_pixel = std::max(worst_pixel, comparison.worst);
        if (comparison.pixels)
            worst_off = std::max(worst_off, 100.0 * comparison.off / comparison.pixels);
    }
    std::cout << "reference pictures: " << files.size() << ", largest mean difference "
              << worst_mean << " levels, largest share off by more than 8 levels " << worst_off
              << " %, largest difference of a pixel " << worst_pixel << " levels\n";
}

}  // namespace
