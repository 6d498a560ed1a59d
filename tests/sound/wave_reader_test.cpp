// The RIFF/WAVE reader: the committed files, the chunk layouts it must accept,
// and malformed files it must refuse without reading past their bytes (every
// input sits in a block of exactly its size; the sanitizer build sees overreads).
#include "sound/wave_reader.h"

#include <gtest/gtest.h>

#include "wave_bytes.h"

namespace kestrel::sound {
namespace {

using test::ByteVector;
using test::chunk;
using test::chunk_claiming;
using test::format_contents;
using test::riff_wave;

// Feeds byte sequences to the reader and checks the view it returns. Each input is built or loaded
// as a vector, copied into an exactly sized block, then read. Good files and unusual but legal
// layouts must give the expected format and samples, and malformed or cut ones must give no view.
// The last test demands less: any answer will do, provided the spans of an accepted file stay
// within its block. The view points into the block, so the block has to outlive it.
const ByteVector pcm_format = format_contents({});
// An even count, so a data chunk made from it has no pad byte; tests that want one use odd
// contents of their own.
const ByteVector samples{1, 2, 3, 4, 5, 6, 7, 8};

// Takes a named block by reference and returns a view into it, so callers keep the block in a
// local variable while they use the view.
std::optional<WaveView> read(const test::ExactBytes& bytes) { return read_wave(bytes.span()); }

// The view's spans lie inside the bytes it was read from.
void expect_inside(const WaveView& wave, const test::ExactBytes& bytes) {
    // Empty spans are exempt, since they cover no bytes wherever they point. For the others both
    // ends are checked, and ending exactly at the block's end is allowed.
    const std::uint8_t* begin = bytes.block.get();
    const std::uint8_t* end = begin + bytes.size;
    EXPECT_TRUE(wave.data.empty() ||
                (wave.data.data() >= begin && wave.data.data() + wave.data.size() <= end));
    EXPECT_TRUE(wave.format_extra.empty() ||
                (wave.format_extra.data() >= begin &&
                 wave.format_extra.data() + wave.format_extra.size() <= end));
}

TEST(WaveReader, ReadsEveryCommittedWave) {
    struct Case {
        std::uint16_t id;
        std::uint16_t tag;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::size_t data_bytes;
    };
    // The rows cover 16-bit, 8-bit and 4-bit ADPCM files, with both even and odd data sizes. For
    // id 1380 the size is 3273, so one pad byte has to follow the samples.
    const Case cases[] = {
        {10, 1, 1, 22050, 16, 3828},   {20, 1, 1, 22050, 8, 10304},  {30, 2, 2, 22050, 4, 1024},
        {1280, 1, 1, 11025, 8, 11322}, {1290, 1, 1, 11025, 8, 9944}, {1300, 1, 1, 11025, 8, 10231},
        {1310, 1, 1, 11025, 8, 10021}, {1320, 1, 1, 11025, 8, 9569}, {1330, 1, 1, 11025, 8, 9580},
        {1340, 1, 1, 11025, 8, 9889},  {1350, 1, 1, 11025, 8, 5446}, {1360, 1, 1, 11025, 8, 4465},
        {1370, 1, 1, 11025, 8, 4531},  {1380, 1, 1, 11025, 8, 3273}, {1390, 1, 1, 11025, 8, 5093},
        {1400, 1, 1, 11025, 8, 6096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        test::ExactBytes bytes = test::exact(test::wave_file(c.id));
        std::optional<WaveView> wave = read(bytes);
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->format.format_tag, c.tag);
        EXPECT_EQ(wave->format.channels, c.channels);
        EXPECT_EQ(wave->format.samples_per_second, c.rate);
        EXPECT_EQ(wave->format.bits_per_sample, c.bits);
        EXPECT_EQ(wave->data.size(), c.data_bytes);
        // The data chunk is the last; an odd one is followed by its pad byte.
        EXPECT_EQ(wave->data.data() + wave->data.size() + (c.data_bytes & 1),
                  bytes.block.get() + bytes.size);
    }
}

TEST(WaveReader, ReadsTheAdpcmRecordWithItsExtraBytes) {
    test::ExactBytes bytes = test::exact(test::wave_file(30));
    std::optional<WaveView> wave = read(bytes);
    ASSERT_TRUE(wave);
    // 50 is the 16-byte record, the 2-byte extra size and 32 extra bytes; those 32 are two words
    // and seven coefficient pairs of 4 bytes.
    EXPECT_EQ(wave->format_chunk_size, 50u);
    EXPECT_EQ(wave->format.block_align, 1024);
    // 22050 frames a second in blocks of 1012 frames and 1024 bytes: 22050 * 1024 / 1012 is 22311
    // after rounding down.
    EXPECT_EQ(wave->format.average_bytes_per_second, 22311u);
    EXPECT_EQ(wave->format.extra_size, 32);
    ASSERT_EQ(wave->format_extra.size(), 32u);
    EXPECT_EQ(read_u16(wave->format_extra.data()), 1012) << "samples per block";
    EXPECT_EQ(read_u16(wave->format_extra.data() + 2), 7) << "coefficient pairs";
}

// Layouts a reader meets in real files: each must give the same samples.
TEST(WaveReader, SkipsOtherChunksAndPadBytes) {
    struct Case {
        const char* name;
        ByteVector file;
    };
    const Case cases[] = {
        {"fmt and data", riff_wave({chunk("fmt ", pcm_format), chunk("data", samples)})},
        {"odd chunk and its pad before data",
         riff_wave(
             {chunk("fmt ", pcm_format), chunk("LIST", {'a', 'b', 'c'}), chunk("data", samples)})},
        {"odd chunk before fmt",
         riff_wave({chunk("junk", {9}), chunk("fmt ", pcm_format), chunk("data", samples)})},
        {"fact chunk", riff_wave({chunk("fmt ", pcm_format), chunk("fact", {0, 1, 0, 0}),
                                  chunk("data", samples)})},
        {"chunks after data",
         riff_wave({chunk("fmt ", pcm_format), chunk("data", samples), chunk("LIST", {1})})},
        {"a second data chunk is not read",
         riff_wave({chunk("fmt ", pcm_format), chunk("data", samples), chunk("data", {9, 9})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExactBytes bytes = test::exact(c.file);
        std::optional<WaveView> wave = read(bytes);
        ASSERT_TRUE(wave);
        EXPECT_EQ(ByteVector(wave->data.begin(), wave->data.end()), samples);
        EXPECT_EQ(wave->format.channels, 1);
    }
}

TEST(WaveReader, AcceptsAnOddLastChunkWithoutItsPad) {
    ByteVector file = riff_wave({chunk("fmt ", pcm_format), chunk("data", {1, 2, 3})});
    file.pop_back();  // the pad byte
    file[4] -= 1;     // and the RIFF size that counted it
    test::ExactBytes bytes = test::exact(file);
    std::optional<WaveView> wave = read(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->data.size(), 3u);
}

TEST(WaveReader, IgnoresBytesAfterTheRiffChunk) {
    ByteVector file = riff_wave({chunk("fmt ", pcm_format), chunk("data", samples)});
    // The RIFF size still says 44, so these three bytes lie outside the chunk. Read as part of it,
    // they would be a cut chunk header.
    file.insert(file.end(), {0, 0, 0});
    test::ExactBytes bytes = test::exact(file);
    std::optional<WaveView> wave = read(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->data.size(), samples.size());
}

TEST(WaveReader, TakesTheExtraSizeWordOnlyWhenTheChunkHasOne) {
    struct Case {
        const char* name;
        ByteVector format_chunk;
        std::uint16_t extra_size;
        ByteVector extra;
    };
    const Case cases[] = {
        {"16 bytes", pcm_format, 0, {}},
        {"17 bytes",
         [] {
             ByteVector f = pcm_format;
             f.push_back(0xEE);
             return f;
         }(),
         0,
         {}},
        {"18 bytes, extra size 0", format_contents({}, {}), 0, {}},
        {"extra bytes", format_contents({.format_tag = 0x55}, {7, 8, 9}), 3, {7, 8, 9}},
        {"bytes after the extra bytes",
         [] {
             ByteVector f = format_contents({}, {5});
             f.insert(f.end(), {0, 0});
             return f;
         }(),
         1,
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExactBytes bytes =
            test::exact(riff_wave({chunk("fmt ", c.format_chunk), chunk("data", samples)}));
        std::optional<WaveView> wave = read(bytes);
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->format.extra_size, c.extra_size);
        EXPECT_EQ(ByteVector(wave->format_extra.begin(), wave->format_extra.end()), c.extra);
        EXPECT_EQ(wave->format_chunk_size, c.format_chunk.size());
        EXPECT_EQ(ByteVector(wave->data.begin(), wave->data.end()), samples);
    }
}

// A file with its RIFF size word set to `size`.
ByteVector with_riff_size(ByteVector file, std::uint32_t size) {
    // Overwrites bytes 4 to 7, lowest byte first, so the file must be at least 8 bytes long. It
    // works on its own copy, and the caller's file stays as it was.
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return file;
}

TEST(WaveReader, RefusesMalformedFiles) {
    const ByteVector good = riff_wave({chunk("fmt ", pcm_format), chunk("data", samples)});
    const std::uint32_t good_size = static_cast<std::uint32_t>(good.size() - 8);
    struct Case {
        const char* name;
        ByteVector file;
    };
    const Case cases[] = {
        {"no bytes", {}},
        {"shorter than the RIFF header", ByteVector(good.begin(), good.begin() + 11)},
        {"not RIFF",
         [&] {
             ByteVector f = good;
             f[3] = 'X';
             return f;
         }()},
        {"not of form WAVE",
         [&] {
             ByteVector f = good;
             f[8] = 'A';
             return f;
         }()},
        {"RIFF size one past the bytes", with_riff_size(good, good_size + 1)},
        {"RIFF size 2^32 - 1", with_riff_size(good, 0xFFFFFFFF)},
        {"RIFF size without room for the form", with_riff_size(good, 2)},
        {"RIFF size that leaves data out", with_riff_size(good, good_size - 2)},
        {"chunk size past the end",
         riff_wave({chunk("fmt ", pcm_format), chunk_claiming("data", 9, samples)})},
        {"data size 2^32 - 1",
         riff_wave({chunk("fmt ", pcm_format), chunk_claiming("data", 0xFFFFFFFF, samples)})},
        {"data size 2^32 - 8",
         riff_wave({chunk("fmt ", pcm_format), chunk_claiming("data", 0xFFFFFFF8, samples)})},
        {"unknown chunk of size 2^32 - 2 before data",
         riff_wave({chunk("fmt ", pcm_format), chunk_claiming("LIST", 0xFFFFFFFE, {}),
                    chunk("data", samples)})},
        {"fmt size 2^32 - 1",
         riff_wave({chunk_claiming("fmt ", 0xFFFFFFFF, pcm_format), chunk("data", samples)})},
        {"a cut chunk header after fmt", riff_wave({chunk("fmt ", pcm_format), {'d', 'a', 't'}})},
        {"data before fmt", riff_wave({chunk("data", samples), chunk("fmt ", pcm_format)})},
        {"no fmt", riff_wave({chunk("data", samples)})},
        {"no data", riff_wave({chunk("fmt ", pcm_format), chunk("LIST", {1, 2})})},
        {"nothing inside", riff_wave({})},
        {"fmt of 14 bytes",
         riff_wave({chunk("fmt ", ByteVector(pcm_format.begin(), pcm_format.begin() + 14)),
                    chunk("data", samples)})},
        {"fmt of 0 bytes", riff_wave({chunk("fmt ", {}), chunk("data", samples)})},
        {"extra size past the fmt chunk",
         riff_wave({chunk("fmt ",
                          [] {
                              ByteVector f = format_contents({}, {1, 2});
                              f[16] = 3;
                              return f;
                          }()),
                    chunk("data", samples)})},
        {"extra size 0xFFFF", riff_wave({chunk("fmt ",
                                               [] {
                                                   ByteVector f = format_contents({}, {1, 2});
                                                   f[16] = f[17] = 0xFF;
                                                   return f;
                                               }()),
                                         chunk("data", samples)})},
        {"zero channels",
         riff_wave({chunk("fmt ", format_contents({.channels = 0})), chunk("data", samples)})},
        {"block align 0",
         riff_wave({chunk("fmt ", format_contents({.block_align = 0})), chunk("data", samples)})},
        {"sample rate 0", riff_wave({chunk("fmt ", format_contents({.samples_per_second = 0})),
                                     chunk("data", samples)})},
    };
    for (const Case& c : cases) {
        test::ExactBytes bytes = test::exact(c.file);
        EXPECT_FALSE(read(bytes)) << c.name;
    }
}

TEST(WaveReader, RefusesEveryCutOfACommittedFile) {
    // One 16-bit PCM file, one ADPCM file and one with 10231 data bytes. The longest cut of that
    // last one loses only the pad byte and is still refused, because the RIFF size was not lowered
    // with it.
    for (std::uint16_t id : {10, 30, 1300}) {
        const ByteVector file = test::wave_file(id);
        // Stops one short of the full size, since the complete file is accepted.
        for (std::size_t length = 0; length < file.size(); ++length) {
            test::ExactBytes bytes = test::exact(ByteVector(file.begin(), file.begin() + length));
            // ASSERT ends the test at the first accepted cut, which avoids thousands of repeated
            // failures.
            ASSERT_FALSE(read(bytes)) << id << " cut to " << length << " bytes";
        }
    }
}

// Every header byte of a file set to values that make sizes odd, zero or huge:
// the reader either refuses or gives spans inside the bytes.
TEST(WaveReader, StaysInsideTheBytesWhateverTheHeaderSays) {
    const ByteVector file = test::wave_file(30);
    // 78 is 12 bytes of RIFF header, 8 of fmt chunk header, 50 of fmt contents and 8 of data chunk
    // header. Six values for each make 468 files, each with a single changed byte.
    for (std::size_t at = 0; at < 78; ++at) {
        for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
            // A fresh copy each time, so changes do not pile up from one round to the next.
            ByteVector changed = file;
            changed[at] = value;
            test::ExactBytes bytes = test::exact(changed);
            // A refusal passes without further checks; many changes leave a file that is still
            // valid, and then only the position of the spans matters.
            if (std::optional<WaveView> wave = read(bytes)) expect_inside(*wave, bytes);
        }
    }
}

}  // namespace
}  // namespace kestrel::sound
