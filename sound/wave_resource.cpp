// From a WAVE resource's bytes to a format record and sample bytes. The
// bytes are checked by read_wave on every platform first; Windows then reads
// the chunks through mmio over the memory block, Linux takes them from the
// checked view. Microsoft ADPCM is decoded the same way on both.
#include "sound/wave_resource.h"

#include "sound/adpcm.h"

#if defined(_WIN32)
#include <windows.h>
#include <mmsystem.h>
#endif

namespace kestrel::sound {

namespace {

#if defined(_WIN32)

// The "fmt " and "data" chunks read by mmio; false if mmio fails or disagrees
// with what read_wave found.
bool read_chunks(Bytes bytes, const WaveView& checked, std::vector<std::uint8_t>& format_chunk,
                 std::vector<std::uint8_t>& data) {
    MMIOINFO memory{};
    memory.fccIOProc = FOURCC_MEM;
    memory.cchBuffer = static_cast<LONG>(bytes.size());
    memory.pchBuffer = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(bytes.data()));
    HMMIO file = mmioOpenA(nullptr, &memory, MMIO_READ);
    if (!file) return false;
    MMCKINFO riff{};
    MMCKINFO format{};
    MMCKINFO samples{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    samples.ckid = mmioFOURCC('d', 'a', 't', 'a');
    bool read = false;
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
        mmioDescend(file, &format, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
        format.cksize == checked.format_chunk_size) {
        format_chunk.resize(format.cksize);
        if (mmioRead(file, reinterpret_cast<HPSTR>(format_chunk.data()), LONG(format.cksize)) ==
                LONG(format.cksize) &&
            mmioAscend(file, &format, 0) == MMSYSERR_NOERROR &&
            mmioDescend(file, &samples, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
            samples.cksize == checked.data.size()) {
            data.resize(samples.cksize);
            read = samples.cksize == 0 ||
                   mmioRead(file, reinterpret_cast<HPSTR>(data.data()), LONG(samples.cksize)) ==
                       LONG(samples.cksize);
        }
    }
    mmioClose(file, 0);
    return read;
}

#endif

bool decode(const WaveFormat& format, Bytes extra, Bytes data, LoadedWave& wave) {
    if (format.format_tag != wave_tag::ms_adpcm) {
        wave.format = format;
        wave.format_extra.assign(extra.begin(), extra.end());
        wave.samples.assign(data.begin(), data.end());
        return true;
    }
    std::optional<AdpcmLayout> layout = read_adpcm_layout(format, extra);
    if (!layout) return false;
    wave.format = decoded_adpcm_format(format);
    wave.format_extra.clear();
    wave.samples.clear();
    return decode_adpcm(*layout, data, wave.samples);
}

}  // namespace

bool load_wave(Bytes bytes, LoadedWave& wave) {
    std::optional<WaveView> checked = read_wave(bytes);
    if (!checked) return false;
#if defined(_WIN32)
    std::vector<std::uint8_t> format_chunk;
    std::vector<std::uint8_t> data;
    if (!read_chunks(bytes, *checked, format_chunk, data)) return false;
    // mmio found the chunks read_wave checked; the record is read from what mmio read.
    std::optional<FormatChunk> format = read_format_chunk(format_chunk);
    if (!format) return false;
    return decode(format->format, format->extra, data, wave);
#else
    return decode(checked->format, checked->format_extra, checked->data, wave);
#endif
}

}  // namespace kestrel::sound
