// The recording layer: an import-table patch of the loaded module, and a
// device and buffers that forward to DirectSound's own and keep voices of the
// recording's mix.
#include "host/core/direct_sound_layer.h"

#include <dsound.h>
#include <mmsystem.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/core/module_imports.h"

namespace kestrel::host {
namespace {

using CreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

thread_local DirectSoundRecording* thread_recording = nullptr;

// DirectSound's own DirectSoundCreate: what the loader first put in a
// module's import, else dsound.dll's export.
CreateFunction real_create = nullptr;

CreateFunction real_direct_sound_create() {
    if (!real_create) {
        if (HMODULE dsound = LoadLibraryA("dsound.dll"))
            real_create = reinterpret_cast<CreateFunction>(
                reinterpret_cast<void*>(GetProcAddress(dsound, "DirectSoundCreate")));
    }
    return real_create;
}

HRESULT WINAPI layer_create(LPCGUID guid, LPDIRECTSOUND* device, LPUNKNOWN outer) {
    return direct_sound_create(guid, reinterpret_cast<void**>(device), outer, true);
}

class RecordedDevice;

class RecordedBuffer final : public IDirectSoundBuffer {
public:
    RecordedBuffer(RecordedDevice* device, IDirectSoundBuffer* real, DWORD flags, MixFormat format,
                   DWORD size, std::shared_ptr<SoundMix> mix)
        : device_(device), real_(real), flags_(flags), voice_(format, size), mix_(std::move(mix)) {
        mix_->attach(voice_);
    }

    // The device went: no more sound, and every call fails.
    void orphan() {
        mix_->detach(voice_);
        if (real_) real_->Release();
        real_ = nullptr;
        device_ = nullptr;
        orphaned_ = true;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD first_size,
                                   LPVOID* second, LPDWORD second_size, DWORD flags) override {
        if (orphaned_) return DSERR_INVALIDCALL;
        const DWORD size = voice_.size();
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = voice_.position();
        if (flags & DSBLOCK_ENTIREBUFFER) offset = 0, bytes = size;
        if (!first || !first_size || offset >= size || bytes == 0 || bytes > size)
            return DSERR_INVALIDPARAM;
        const DWORD head = std::min(bytes, size - offset);
        if (bytes > head && (!second || !second_size)) return DSERR_INVALIDPARAM;
        *first = voice_.data() + offset;
        *first_size = head;
        if (second) *second = bytes > head ? voice_.data() : nullptr;
        if (second_size) *second_size = bytes - head;
        return DS_OK;
    }

    // What was written goes on to the real buffer.
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID first, DWORD first_size, LPVOID second,
                                     DWORD second_size) override {
        if (orphaned_) return DSERR_INVALIDCALL;
        auto* data = voice_.data();
        auto* at = static_cast<std::uint8_t*>(first);
        const DWORD size = voice_.size();
        if (!at || at < data || at + first_size > data + size ||
            (second_size && (second != data || second_size > size)))
            return DSERR_INVALIDPARAM;
        if (!real_) return DS_OK;
        const auto offset = static_cast<DWORD>(at - data);
        void* real_first = nullptr;
        void* real_second = nullptr;
        DWORD real_first_size = 0, real_second_size = 0;
        HRESULT result = real_->Lock(offset, first_size + second_size, &real_first,
                                     &real_first_size, &real_second, &real_second_size, 0);
        if (FAILED(result)) return result;
        // The written bytes, in order, over however the real buffer split them.
        std::vector<std::uint8_t> written(at, at + first_size);
        written.insert(written.end(), data, data + second_size);
        const DWORD head = std::min<DWORD>(real_first_size, DWORD(written.size()));
        std::memcpy(real_first, written.data(), head);
        if (real_second)
            std::memcpy(real_second, written.data() + head,
                        std::min<DWORD>(real_second_size, DWORD(written.size()) - head));
        return real_->Unlock(real_first, real_first_size, real_second, real_second_size);
    }

    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) override {
        if (orphaned_) return DSERR_INVALIDCALL;
        if (position >= voice_.size()) return DSERR_INVALIDPARAM;
        if (real_) {
            HRESULT result = real_->SetCurrentPosition(position);
            if (FAILED(result)) return result;
        }
        voice_.set_position(position);
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE Play(DWORD reserved1, DWORD priority, DWORD flags) override {
        if (orphaned_) return DSERR_INVALIDCALL;
        if (real_) {
            HRESULT result = real_->Play(reserved1, priority, flags);
            if (FAILED(result)) return result;
        }
        voice_.play((flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        if (orphaned_) return DSERR_INVALIDCALL;
        *status =
            voice_.playing() ? DSBSTATUS_PLAYING | (voice_.looping() ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) override {
        if (orphaned_) return DSERR_INVALIDCALL;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        if (real_) {
            HRESULT result = real_->SetVolume(volume);
            if (FAILED(result)) return result;
        }
        voice_.set_volume(volume);
        return DS_OK;
    }

    // Calls the module's sound layer never makes.
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD, LPDWORD) override {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetPan(LONG) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Stop() override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Restore() override { return DSERR_UNSUPPORTED; }

private:
    ~RecordedBuffer() = default;

    RecordedDevice* device_;
    IDirectSoundBuffer* real_;
    DWORD flags_;
    MixVoice voice_;
    std::shared_ptr<SoundMix> mix_;
    ULONG references_ = 1;
    bool orphaned_ = false;
};

class RecordedDevice final : public IDirectSound {
public:
    RecordedDevice(IDirectSound* real, std::shared_ptr<SoundMix> mix)
        : real_(real), mix_(std::move(mix)) {}

    void forget(RecordedBuffer* buffer) { std::erase(buffers_, buffer); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        if (--references_ > 0) return references_;
        // As DirectSound does: the device takes its buffers with it. They go
        // before the real device does.
        for (RecordedBuffer* buffer : buffers_) buffer->orphan();
        if (real_) real_->Release();
        delete this;
        return 0;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        return real_ ? real_->SetCooperativeLevel(window, level) : DS_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description,
                                                LPLPDIRECTSOUNDBUFFER buffer,
                                                IUnknown* outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (!description || description->dwSize < sizeof(DSBUFFERDESC1) ||
            !description->lpwfxFormat || outer)
            return DSERR_INVALIDPARAM;
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
        const WAVEFORMATEX& wave = *description->lpwfxFormat;
        const MixFormat format{
            .channels = wave.nChannels, .bits = wave.wBitsPerSample, .rate = wave.nSamplesPerSec};
        const DWORD size = description->dwBufferBytes;
        if (size < DSBSIZE_MIN || size > DSBSIZE_MAX || wave.nSamplesPerSec < DSBFREQUENCY_MIN ||
            wave.nSamplesPerSec > DSBFREQUENCY_MAX)
            return DSERR_INVALIDPARAM;
        if (wave.wFormatTag != WAVE_FORMAT_PCM || !format.mixable() ||
            wave.nBlockAlign != format.frame_bytes())
            return DSERR_BADFORMAT;
        IDirectSoundBuffer* real = nullptr;
        if (real_) {
            HRESULT result = real_->CreateSoundBuffer(description, &real, outer);
            if (FAILED(result)) return result;
        }
        auto* made = new RecordedBuffer(this, real, description->dwFlags, format, size, mix_);
        buffers_.push_back(made);
        *buffer = made;
        return DS_OK;
    }

    // Calls the module's sound layer never makes.
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER,
                                                   LPLPDIRECTSOUNDBUFFER) override {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE Compact() override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return DSERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID) override { return DSERR_UNSUPPORTED; }

private:
    ~RecordedDevice() = default;

    IDirectSound* real_;
    std::shared_ptr<SoundMix> mix_;
    std::vector<RecordedBuffer*> buffers_;
    ULONG references_ = 1;
};

ULONG RecordedBuffer::Release() {
    if (--references_ > 0) return references_;
    if (!orphaned_) {
        mix_->detach(voice_);
        if (real_) real_->Release();
        if (device_) device_->forget(this);
    }
    delete this;
    return 0;
}

}  // namespace

bool record_direct_sound(void* module) {
    auto* stand_in = reinterpret_cast<void*>(&layer_create);
    void* before = redirect_import(module, "dsound.dll", "DirectSoundCreate", stand_in);
    if (!before) return false;
    if (!real_create && before != stand_in) real_create = reinterpret_cast<CreateFunction>(before);
    return true;
}

DirectSoundRecording::DirectSoundRecording(std::shared_ptr<SoundMix> mix)
    : mix_(std::move(mix)), previous_(thread_recording) {
    thread_recording = this;
}

DirectSoundRecording::~DirectSoundRecording() {
    // Recordings end in the reverse order they began on a thread; one that
    // ends out of order is taken out of the chain where it stands.
    for (DirectSoundRecording** link = &thread_recording; *link; link = &(*link)->previous_) {
        if (*link == this) {
            *link = previous_;
            break;
        }
    }
}

std::shared_ptr<SoundMix> recording_mix() {
    return thread_recording ? thread_recording->mix_ : nullptr;
}

long direct_sound_create(const void* guid, void** device, void* outer, bool forward) {
    if (!device) return DSERR_INVALIDPARAM;
    *device = nullptr;
    std::shared_ptr<SoundMix> mix = recording_mix();
    IDirectSound* real = nullptr;
    HRESULT result = DSERR_NODRIVER;
    if (forward) {
        CreateFunction create = real_direct_sound_create();
        if (create)
            result = create(static_cast<LPCGUID>(guid), &real, static_cast<LPUNKNOWN>(outer));
        if (FAILED(result)) real = nullptr;
    }
    if (!mix) {
        *device = real;
        return result;
    }
    *device = static_cast<IDirectSound*>(new RecordedDevice(real, std::move(mix)));
    return DS_OK;
}

}  // namespace kestrel::host
