// The OpenAL Soft backend (Linux). Every SoundDevice shares one output: one ALC
// device and context, opened by the first create_device and closed when the
// last device record is released. A device handle is a small record of its own
// (so that releasing it can let go of its buffers); a buffer handle is a
// record holding an AL buffer and the AL source that plays it. The backend
// keeps every record in a list and lets go of all of them, and of the output,
// when the module is unloaded. When the process already has a current OpenAL
// context as the first device is created (the reference host capturing the
// cockpit audio), the backend plays on that context and leaves it to its owner.
//
// It behaves as DirectSound does where the sound rules can tell: sizes outside
// 4..0x0FFFFFFF bytes and rates outside 100..200000 Hz are refused, playing a
// buffer that plays already does not restart it, a buffer ends at position 0,
// and a released device takes its buffers' sound with it (the buffer records
// stay until released, and every call on them fails).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <new>

#include "sound/backend.h"
#include "sound/openal/testing.h"

namespace kestrel::sound {

namespace {

constexpr std::uint32_t smallest_buffer = 4;
constexpr std::uint32_t largest_buffer = 0x0FFFFFFF;
constexpr std::uint32_t lowest_rate = 100;
constexpr std::uint32_t highest_rate = 200000;

struct DeviceRecord {
    DeviceRecord* next = nullptr;
    HostWindow window = nullptr;
};

struct BufferRecord {
    BufferRecord* next = nullptr;
    DeviceRecord* device = nullptr;  // null once the device is released
    ALuint buffer = 0;
    ALuint source = 0;
    ALenum format = 0;
    ALsizei frequency = 0;
    std::uint32_t size = 0;
    std::uint32_t frame_bytes = 0;
};

// The one output every device shares, and every record the backend holds.
struct Output {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool adopted = false;  // the context is the host's: never ours to destroy
    DeviceRecord* devices = nullptr;
    BufferRecord* buffers = nullptr;
    int opens = 0;
    bool next_is_loopback = false;  // test-only
};

Output output;

template <typename Record>
void unlink(Record*& list, Record* record) {
    for (Record** link = &list; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            return;
        }
    }
}

// Makes the shared context current (another user of OpenAL in the process may
// have made its own current) and clears any error left from before.
bool use_context() {
    if (!output.context) return false;
    if (alcGetCurrentContext() != output.context && !alcMakeContextCurrent(output.context))
        return false;
    alGetError();
    return true;
}

bool succeeded() { return alGetError() == AL_NO_ERROR; }

void close_output() {
    if (output.adopted) {
        output = Output{.devices = output.devices, .buffers = output.buffers,
                        .opens = output.opens, .next_is_loopback = output.next_is_loopback};
        return;
    }
    if (output.context) {
        if (alcGetCurrentContext() == output.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(output.context);
    }
    if (output.device) alcCloseDevice(output.device);
    output.context = nullptr;
    output.device = nullptr;
    output.loopback = false;
}

bool open_output() {
    if (output.context) return use_context();
    const bool loopback = output.next_is_loopback;
    // A host that mixes the cockpit audio itself has made its own context
    // current before installing the gauges: play there.
    if (ALCcontext* current = alcGetCurrentContext(); current && !loopback) {
        output.context = current;
        output.device = alcGetContextsDevice(current);
        output.adopted = true;
        ++output.opens;
        alGetError();
        return true;
    }
    if (loopback) {
        auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open_loopback) return false;
        output.device = open_loopback(nullptr);
        const ALCint attributes[] = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
            ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
            ALC_FREQUENCY,            openal_testing::loopback_frequency,
            0,
        };
        if (output.device) output.context = alcCreateContext(output.device, attributes);
    } else {
        output.device = alcOpenDevice(nullptr);
        if (output.device) output.context = alcCreateContext(output.device, nullptr);
    }
    if (!output.context || !alcMakeContextCurrent(output.context)) {
        close_output();
        return false;
    }
    output.loopback = loopback;
    ++output.opens;
    alGetError();
    return true;
}

// Deletes the AL objects of a buffer record; the record itself stays.
void delete_sound(BufferRecord& record) {
    if (record.source || record.buffer) {
        if (use_context()) {
            if (record.source) {
                alSourceStop(record.source);
                alSourcei(record.source, AL_BUFFER, 0);
                alDeleteSources(1, &record.source);
            }
            if (record.buffer) alDeleteBuffers(1, &record.buffer);
            alGetError();
        }
    }
    record.source = 0;
    record.buffer = 0;
}

ALenum al_format(const WaveFormat& format) {
    if (format.format_tag != wave_tag::pcm) return 0;
    if (format.block_align != format.channels * format.bits_per_sample / 8) return 0;
    if (format.channels == 1 && format.bits_per_sample == 8) return AL_FORMAT_MONO8;
    if (format.channels == 1 && format.bits_per_sample == 16) return AL_FORMAT_MONO16;
    if (format.channels == 2 && format.bits_per_sample == 8) return AL_FORMAT_STEREO8;
    if (format.channels == 2 && format.bits_per_sample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

BufferRecord* playable(void* buffer) {
    auto* record = static_cast<BufferRecord*>(buffer);
    if (!record || !record->source || !use_context()) return nullptr;
    return record;
}

void tear_down_everything() {
    while (output.buffers) {
        BufferRecord* record = output.buffers;
        output.buffers = record->next;
        delete_sound(*record);
        delete record;
    }
    while (output.devices) {
        DeviceRecord* record = output.devices;
        output.devices = record->next;
        delete record;
    }
    close_output();
}

// Runs when the module is unloaded (and at exit): the sound rules leave the
// objects of a switched-off sound layer unreleased; the backend does not.
[[gnu::destructor]] void tear_down_at_unload() { tear_down_everything(); }

}  // namespace

namespace backend {

void* create_device() {
    if (!open_output()) return nullptr;
    auto* record = new (std::nothrow) DeviceRecord{.next = output.devices};
    if (!record) {
        if (!output.devices) close_output();
        return nullptr;
    }
    output.devices = record;
    return record;
}

bool set_cooperative_level(void* device, HostWindow window, std::uint32_t level) {
    auto* record = static_cast<DeviceRecord*>(device);
    if (!record || !window || level < 1 || level > 4) return false;
    record->window = window;
    return true;
}

void* create_buffer(void* device, const WaveFormat& format, Bytes, std::uint32_t size) {
    auto* owner = static_cast<DeviceRecord*>(device);
    ALenum al = al_format(format);
    if (!owner || !al || size < smallest_buffer || size > largest_buffer) return nullptr;
    if (format.samples_per_second < lowest_rate || format.samples_per_second > highest_rate)
        return nullptr;
    if (!use_context()) return nullptr;
    BufferRecord made{
        .device = owner,
        .format = al,
        .frequency = static_cast<ALsizei>(format.samples_per_second),
        .size = size,
        .frame_bytes = format.block_align,
    };
    alGenBuffers(1, &made.buffer);
    if (succeeded()) alGenSources(1, &made.source);
    auto* record = succeeded() ? new (std::nothrow) BufferRecord(made) : nullptr;
    if (!record) {
        delete_sound(made);
        return nullptr;
    }
    record->next = output.buffers;
    output.buffers = record;
    return record;
}

bool write_buffer(void* buffer, Bytes samples) {
    BufferRecord* record = playable(buffer);
    if (!record || samples.size() != record->size) return false;
    // AL takes whole frames only; a trailing part of a frame is not heard anyway.
    auto whole = static_cast<ALsizei>(record->size - record->size % record->frame_bytes);
    alSourceStop(record->source);
    alSourcei(record->source, AL_BUFFER, 0);
    alBufferData(record->buffer, record->format, samples.data(), whole, record->frequency);
    alSourcei(record->source, AL_BUFFER, static_cast<ALint>(record->buffer));
    return succeeded();
}

bool set_play_position(void* buffer, std::uint32_t position) {
    BufferRecord* record = playable(buffer);
    if (!record || position >= record->size) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(record->source, AL_SOURCE_STATE, &state);
    position -= position % record->frame_bytes;
    if (position == 0 && state != AL_PLAYING)
        alSourceRewind(record->source);
    else
        alSourcei(record->source, AL_BYTE_OFFSET, static_cast<ALint>(position));
    return succeeded();
}

bool play(void* buffer, std::uint32_t flags) {
    BufferRecord* record = playable(buffer);
    if (!record) return false;
    alSourcei(record->source, AL_LOOPING, (flags & play_looping) ? AL_TRUE : AL_FALSE);
    ALint state = AL_INITIAL;
    alGetSourcei(record->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(record->source);
    return succeeded();
}

bool get_status(void* buffer, std::uint32_t& status) {
    BufferRecord* record = playable(buffer);
    if (!record) return false;
    ALint state = AL_INITIAL;
    ALint looping = AL_FALSE;
    alGetSourcei(record->source, AL_SOURCE_STATE, &state);
    alGetSourcei(record->source, AL_LOOPING, &looping);
    if (!succeeded()) return false;
    status = 0;
    if (state == AL_PLAYING) status = status_playing | (looping ? status_looping : 0);
    return true;
}

bool set_volume(void* buffer, std::int32_t volume) {
    BufferRecord* record = playable(buffer);
    if (!record || volume < volume_min || volume > volume_max) return false;
    alSourcef(record->source, AL_GAIN, static_cast<ALfloat>(std::pow(10.0, volume / 2000.0)));
    return succeeded();
}

void release_buffer(void* buffer) {
    auto* record = static_cast<BufferRecord*>(buffer);
    if (!record) return;
    delete_sound(*record);
    unlink(output.buffers, record);
    delete record;
}

void release_device(void* device) {
    auto* record = static_cast<DeviceRecord*>(device);
    if (!record) return;
    for (BufferRecord* buffer = output.buffers; buffer; buffer = buffer->next) {
        if (buffer->device != record) continue;
        delete_sound(*buffer);
        buffer->device = nullptr;
    }
    unlink(output.devices, record);
    delete record;
    if (!output.devices) close_output();
}

}  // namespace backend

namespace openal_testing {

void use_loopback_device(bool loopback) { output.next_is_loopback = loopback; }

bool render(std::uint32_t frames, std::vector<std::int16_t>* samples) {
    if (!output.loopback || !output.device) return false;
    auto render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(output.device, "alcRenderSamplesSOFT"));
    if (!render_samples) return false;
    std::vector<std::int16_t> rendered(std::size_t(frames) * 2);
    render_samples(output.device, rendered.data(), static_cast<ALCsizei>(frames));
    if (samples) samples->insert(samples->end(), rendered.begin(), rendered.end());
    return true;
}

void tear_down() {
    tear_down_everything();
    output.opens = 0;
}

int output_opens() { return output.opens; }
bool output_open() { return output.context != nullptr; }

std::size_t devices_held() {
    std::size_t count = 0;
    for (DeviceRecord* record = output.devices; record; record = record->next) ++count;
    return count;
}

std::size_t buffers_held() {
    std::size_t count = 0;
    for (BufferRecord* record = output.buffers; record; record = record->next) ++count;
    return count;
}

unsigned int al_source(const SoundBuffer& buffer) {
    auto* record = static_cast<const BufferRecord*>(buffer.handle);
    return record ? record->source : 0;
}

unsigned int al_buffer(const SoundBuffer& buffer) {
    auto* record = static_cast<const BufferRecord*>(buffer.handle);
    return record ? record->buffer : 0;
}

}  // namespace openal_testing

}  // namespace kestrel::sound
