// The MS-ADPCM decoder and load_wave, which hands decoded PCM on: blocks worked
// out by hand, the layouts and blocks it must refuse, and the committed click.
#include "sound/adpcm.h"

#include <gtest/gtest.h>

#include "sound/wave_resource.h"
#include "wave_bytes.h"

namespace kestrel::sound {
namespace {

using test::ByteVector;

// The 16-bit samples in little-endian PCM bytes.
std::vector<std::int16_t> samples_of(const std::vector<std::uint8_t>& pcm) {
    std::vector<std::int16_t> samples;
    // Testing at + 1 keeps the two-byte read inside the buffer; an odd last byte is dropped.
    for (std::size_t at = 0; at + 1 < pcm.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(read_u16(pcm.data() + at)));
    return samples;
}

// What a block stores per channel, 7 bytes in all. sample_1 is the newer of the two starting
// samples, so sample_2 comes out first when decoded. The default delta of 16 is also the smallest
// the decoder lets it fall to.
struct ChannelHeader {
    std::uint8_t predictor = 0;
    std::int16_t delta = 16;
    std::int16_t sample_1 = 0;
    std::int16_t sample_2 = 0;
};

// A block: the headers (fields interleaved by channel), then the nibble bytes.
ByteVector block(std::initializer_list<ChannelHeader> channels, const ByteVector& nibbles) {
    ByteVector bytes;
    // A separate loop per field gives the interleaving. In stereo the predictors lie at bytes 0
    // and 1, the deltas at 2 and 4, sample_1 at 6 and 8, sample_2 at 10 and 12, and the nibbles
    // start at 14.
    for (const ChannelHeader& c : channels) bytes.push_back(c.predictor);
    for (const ChannelHeader& c : channels) test::append_u16(bytes, std::uint16_t(c.delta));
    for (const ChannelHeader& c : channels) test::append_u16(bytes, std::uint16_t(c.sample_1));
    for (const ChannelHeader& c : channels) test::append_u16(bytes, std::uint16_t(c.sample_2));
    bytes.insert(bytes.end(), nibbles.begin(), nibbles.end());
    return bytes;
}

WaveFormat adpcm_format(std::uint16_t channels, std::uint16_t block_align) {
    return {.format_tag = 2,
            .channels = channels,
            .samples_per_second = 22050,
            .block_align = block_align,
            .bits_per_sample = 4,
            .extra_size = 32};
}

std::uint16_t samples_per_block(std::uint16_t channels, std::uint16_t block_align) {
    // Two frames come from the header, and the bytes after it hold two nibbles each, shared among
    // the channels. Mono with 9 bytes: 2 + 2 * 2 / 1 = 6; stereo with 1024: 2 + 1010 * 2 / 2 =
    // 1012. channels must not be 0.
    return static_cast<std::uint16_t>(2 + (block_align - 7 * channels) * 2 / channels);
}

// Decodes `data` with the standard coefficients; none if the decoder refuses.
std::optional<std::vector<std::int16_t>> decode(std::uint16_t channels, std::uint16_t block_align,
                                                const ByteVector& data, ByteVector extra = {}) {
    if (extra.empty()) extra = test::standard_adpcm_extra(samples_per_block(channels, block_align));
    test::ExactBytes held_extra = test::exact(extra);
    test::ExactBytes held_data = test::exact(data);
    WaveFormat format = adpcm_format(channels, block_align);
    format.extra_size = static_cast<std::uint16_t>(extra.size());
    std::optional<AdpcmLayout> layout = read_adpcm_layout(format, held_extra.span());
    if (!layout) return std::nullopt;
    std::vector<std::uint8_t> pcm;
    if (!decode_adpcm(*layout, held_data.span(), pcm)) return std::nullopt;
    return samples_of(pcm);
}

// The high nibble of a byte comes first: 0x1F is +1 then -1, and 0x70 is +7 then 0.
TEST(AdpcmDecoder, DecodesAMonoBlockWorkedOutByHand) {
    // 50, 100 from the header; then each nibble: prediction s1 (coefficients
    // 256, 0) plus nibble * delta, the delta adapting after each nibble:
    // +1 -> 116 (delta 16*230/256 = 14, raised to 16), -1 -> 100, +7 -> 212
    // (delta 16*614/256 = 38), 0 -> 212.
    EXPECT_EQ(decode(1, 9, block({{.delta = 16, .sample_1 = 100, .sample_2 = 50}}, {0x1F, 0x70})),
              (std::vector<std::int16_t>{50, 100, 116, 100, 212, 212}));
}

// Each channel keeps its own delta. After its +1 the right one falls to 20 * 230 / 256 = 17, the
// step taken off at the end; the left one would fall to 14 and is held at 16.
TEST(AdpcmDecoder, DecodesAStereoBlockWorkedOutByHand) {
    // Frames (s2), (s1); then left, right nibbles of each byte in turn.
    // 0x21: left +2 -> 10 + 32 = 42; right +1 with (512, -256): 0 + 20 = 20.
    // 0x9F: left -7 -> 42 - 7*16 = -70; right -1: (20*512 + 10*256)/256 - 17 = 33.
    EXPECT_EQ(decode(2, 16,
                     block({{.predictor = 0, .delta = 16, .sample_1 = 10, .sample_2 = 5},
                            {.predictor = 1, .delta = 20, .sample_1 = -10, .sample_2 = -20}},
                           {0x21, 0x9F})),
              (std::vector<std::int16_t>{5, -20, 10, -10, 42, 20, -70, 33}));
}

TEST(AdpcmDecoder, PredictsEachNibbleFromTheLastTwoSamples) {
    struct Case {
        const char* name;
        ChannelHeader header;
        std::uint8_t nibble;
        std::int16_t sample;
    };
    const Case cases[] = {
        {"coefficients 256, 0",
         {.predictor = 0, .delta = 16, .sample_1 = 100, .sample_2 = 50},
         0x1,
         116},
        {"coefficients 512, -256",
         {.predictor = 1, .delta = 16, .sample_1 = 100, .sample_2 = 50},
         0x0,
         150},
        {"coefficients 0, 0",
         {.predictor = 2, .delta = 30, .sample_1 = 900, .sample_2 = 9},
         0x3,
         90},
        {"coefficients 460, -208",
         {.predictor = 5, .delta = 100, .sample_1 = 1000, .sample_2 = 500},
         0xC,
         990},
        {"coefficients 392, -232",
         {.predictor = 6, .delta = 16, .sample_1 = 256, .sample_2 = 256},
         0x0,
         160},
        {"negative predictions truncate toward zero",
         {.predictor = 4, .delta = 16, .sample_1 = -1},
         0x0,
         0},
        {"clipped high", {.predictor = 0, .delta = 16, .sample_1 = 32767}, 0x7, 32767},
        {"clipped low", {.predictor = 0, .delta = 16, .sample_1 = -32768}, 0x8, -32768},
        {"large delta clipped", {.predictor = 1, .delta = 32767, .sample_1 = 30000}, 0x7, 32767},
    };
    for (const Case& c : cases) {
        std::optional<std::vector<std::int16_t>> samples =
            decode(1, 8, block({c.header}, {std::uint8_t(c.nibble << 4)}));
        ASSERT_TRUE(samples) << c.name;
        ASSERT_EQ(samples->size(), 4u) << c.name;
        EXPECT_EQ((*samples)[2], c.sample) << c.name;
    }
}

TEST(AdpcmDecoder, UsesTheCoefficientsOfTheFormatRecord) {
    // One pair, (128, 0): the prediction is half the last sample.
    const ByteVector one_pair = test::adpcm_extra(samples_per_block(1, 8), {{128, 0}});
    EXPECT_EQ(decode(1, 8, block({{.delta = 16, .sample_1 = 100}}, {0x10}), one_pair),
              (std::vector<std::int16_t>{0, 100, 66, 33}));
    // With no table the standard seven apply, as with the table written out.
    ByteVector no_table;
    test::append_u16(no_table, samples_per_block(1, 8));
    const ByteVector data =
        block({{.predictor = 5, .delta = 40, .sample_1 = 300, .sample_2 = -90}}, {0x3D});
    EXPECT_EQ(decode(1, 8, data, no_table), decode(1, 8, data));
}

TEST(AdpcmDecoder, DecodesAShortLastBlockAsFarAsItGoes) {
    ByteVector data = block({{.delta = 16, .sample_1 = 100, .sample_2 = 50}}, {0x1F, 0x70});
    const ByteVector second = block({{.delta = 16, .sample_1 = 7, .sample_2 = 6}}, {0x10});
    data.insert(data.end(), second.begin(), second.end());
    // The second block has 8 of its 9 bytes, so it yields four frames instead of six: 6 and 7 from
    // its header, then 7 + 16 = 23 and 23 + 0 = 23.
    EXPECT_EQ(decode(1, 9, data),
              (std::vector<std::int16_t>{50, 100, 116, 100, 212, 212, 6, 7, 23, 23}));
    // A block of only its header gives its two header frames.
    EXPECT_EQ(decode(1, 9, block({{.sample_1 = 3, .sample_2 = 2}}, {})),
              (std::vector<std::int16_t>{2, 3}));
}

TEST(AdpcmDecoder, RefusesMalformedBlocks) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::uint16_t block_align;
        ByteVector data;
        ByteVector extra;
    };
    const ByteVector good = block({{}, {}}, {0x12, 0x34});
    const Case cases[] = {
        {"predictor 7 of the standard seven", 1, 9, block({{.predictor = 7}}, {0, 0}), {}},
        {"predictor 255", 2, 16, block({{}, {.predictor = 255}}, {0, 0}), {}},
        {"predictor beyond the record's table", 1, 8, block({{.predictor = 1}}, {0}),
         test::adpcm_extra(4, {{256, 0}})},
        {"block shorter than its header", 1, 9, ByteVector(6, 0), {}},
        {"stereo block shorter than its header", 2, 16, ByteVector(13, 0), {}},
        {"last block shorter than its header",
         2,
         16,
         [&] {
             ByteVector d = good;
             d.insert(d.end(), 10, 0);
             return d;
         }(),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.channels, c.block_align, c.data, c.extra)) << c.name;
}

TEST(AdpcmDecoder, RefusesLayoutsTheBlocksCannotHave) {
    struct Case {
        const char* name;
        WaveFormat format;
        ByteVector extra;
    };
    const WaveFormat stereo = adpcm_format(2, 1024);
    auto with = [&](auto change) {
        WaveFormat format = stereo;
        change(format);
        return format;
    };
    const Case cases[] = {
        {"no channels", with([](WaveFormat& f) { f.channels = 0; }),
         test::standard_adpcm_extra(1012)},
        {"three channels", with([](WaveFormat& f) { f.channels = 3; }),
         test::standard_adpcm_extra(1012)},
        {"8 bits per sample", with([](WaveFormat& f) { f.bits_per_sample = 8; }),
         test::standard_adpcm_extra(1012)},
        {"no extra bytes", stereo, {}},
        {"one extra byte", stereo, {0xF4}},
        {"samples per block one short", stereo, test::standard_adpcm_extra(1011)},
        {"samples per block one over", stereo, test::standard_adpcm_extra(1013)},
        {"block align 0", with([](WaveFormat& f) { f.block_align = 0; }),
         test::standard_adpcm_extra(2)},
        {"block align of just the header", with([](WaveFormat& f) { f.block_align = 14; }),
         test::standard_adpcm_extra(2)},
        {"coefficient table past the extra bytes", stereo,
         [] {
             ByteVector e = test::standard_adpcm_extra(1012);
             e[2] = 8;
             return e;
         }()},
    };
    for (const Case& c : cases) {
        test::ExactBytes extra = test::exact(c.extra);
        EXPECT_FALSE(read_adpcm_layout(c.format, extra.span())) << c.name;
    }
}

TEST(AdpcmDecoder, DecodesTheCommittedRadioClick) {
    const ByteVector file = test::wave_file(30);
    test::ExactBytes bytes = test::exact(file);
    LoadedWave wave;
    ASSERT_TRUE(load_wave(bytes.span(), wave));
    // The format handed back describes the decoded samples: tag 1 is PCM, a frame is 2 channels *
    // 2 bytes = 4, and 22050 * 4 = 88200 bytes a second.
    EXPECT_EQ(wave.format.format_tag, 1);
    EXPECT_EQ(wave.format.channels, 2);
    EXPECT_EQ(wave.format.block_align, 4);
    EXPECT_EQ(wave.format.bits_per_sample, 16);
    EXPECT_EQ(wave.format.average_bytes_per_second, 88200u);
    // One 1024-byte block gives 1012 frames of 4 bytes.
    ASSERT_EQ(wave.samples.size(), 1012u * 4);
    // The first two frames are the header's sample 2 and sample 1 of each channel.
    const std::uint8_t* header = file.data() + file.size() - 1024;
    std::vector<std::int16_t> samples = samples_of(wave.samples);
    // The older sample is played first, so frame 0 comes from sample_2 at bytes 10 and 12, and
    // frame 1 from sample_1 at 6 and 8.
    EXPECT_EQ(samples[0], std::int16_t(read_u16(header + 10)));
    EXPECT_EQ(samples[1], std::int16_t(read_u16(header + 12)));
    EXPECT_EQ(samples[2], std::int16_t(read_u16(header + 6)));
    EXPECT_EQ(samples[3], std::int16_t(read_u16(header + 8)));
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0) << "a click, not silence";
}

TEST(LoadWave, HandsPcmOnAsItIs) {
    const ByteVector file = test::wave_file(1280);
    test::ExactBytes bytes = test::exact(file);
    LoadedWave wave;
    ASSERT_TRUE(load_wave(bytes.span(), wave));
    EXPECT_EQ(wave.format.format_tag, 1);
    EXPECT_EQ(wave.format.samples_per_second, 11025u);
    // The samples must equal the last 11322 bytes of the file, byte for byte.
    EXPECT_EQ(wave.samples, ByteVector(file.end() - 11322, file.end()));
}

// Header and format bytes of the ADPCM click changed one at a time: load_wave
// refuses or decodes, never reading past the bytes (seen by the sanitizer build).
TEST(LoadWave, StaysInsideTheBytesOfAChangedAdpcmFile) {
    const ByteVector file = test::wave_file(30);
    const std::size_t block_header = file.size() - 1024;
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at < 78; ++at) positions.push_back(at);
    // The 14 header bytes of the stereo block. The nibbles after them are left alone, since any
    // nibble value can be decoded.
    for (std::size_t at = block_header; at < block_header + 14; ++at) positions.push_back(at);
    for (std::size_t at : positions) {
        // 7 is the first predictor index past the standard seven, 0 to 6; 0x80 and 0xFF make sizes
        // and counts large or negative.
        for (std::uint8_t value : {0x00, 0x01, 0x07, 0x80, 0xFF}) {
            // Starts from the good file each time, so changes do not add up.
            ByteVector changed = file;
            changed[at] = value;
            test::ExactBytes bytes = test::exact(changed);
            LoadedWave wave;
            // 1024 data bytes decode to at most a few thousand sample bytes.
            if (load_wave(bytes.span(), wave)) {
                // The unchanged file gives 4048 bytes. The bound catches a changed size or count
                // that makes the output grow out of proportion; a refusal passes as well.
                EXPECT_LE(wave.samples.size(), 16384u) << at;
            }
        }
    }
}

}  // namespace
}  // namespace kestrel::sound
