// The watch: an import-table patch of the loaded module, and a device that
// forwards to DirectSound's own.
#include "directsound_watch.h"

#include "host/core/module_imports.h"

namespace kestrel::windows_test {

namespace {

// Called by the module in place of DirectSoundCreate. The call to the real function below goes
// through this program's own import table, which the patch leaves alone, so it does not come back
// here. The wrapper starts with one reference, the module's; the list owns it through a
// unique_ptr, so its address holds when the list grows.
HRESULT WINAPI watched_create(LPCGUID guid, LPDIRECTSOUND* device, LPUNKNOWN outer) {
    IDirectSound* real = nullptr;
    HRESULT result = DirectSoundCreate(guid, &real, outer);
    if (FAILED(result)) {
        *device = nullptr;
        return result;
    }
    watched_devices().push_back(std::make_unique<WatchedDevice>(real));
    *device = watched_devices().back().get();
    return result;
}

}  // namespace

std::vector<std::unique_ptr<WatchedDevice>>& watched_devices() {
    static std::vector<std::unique_ptr<WatchedDevice>> devices;
    return devices;
}

bool watch_direct_sound(HMODULE module) {
    watched_devices().clear();
    return host::redirect_import(module, "dsound.dll", "DirectSoundCreate",
                                 reinterpret_cast<void*>(&watched_create)) != nullptr;
}

PlayWitness::PlayWitness(IDirectSoundBuffer* buffer) : buffer_(buffer) {
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    WAVEFORMATEX format{};
    DWORD written = 0;
    if (buffer_->GetCaps(&caps) != DS_OK ||
        buffer_->GetFormat(&format, sizeof format, &written) != DS_OK || format.nBlockAlign == 0)
        return;
    // Rounded down to a whole sample block: 4052 bytes in 4-byte blocks halve to 2026, which
    // becomes 2024. A start_ left at 0 means no position was set, and played() then answers false.
    const DWORD half_way = caps.dwBufferBytes / 2 / format.nBlockAlign * format.nBlockAlign;
    if (buffer_->SetCurrentPosition(half_way) == DS_OK) start_ = half_way;
}

// The status first: once it says stopped, the position no longer moves.
bool PlayWitness::played() const {
    DWORD status = 0;
    DWORD position = 0;
    if (start_ == 0 || buffer_->GetStatus(&status) != DS_OK) return false;
    if (status & DSBSTATUS_PLAYING) return true;
    return buffer_->GetCurrentPosition(&position, nullptr) == DS_OK && position != start_;
}

// A device the module never released is let go here, after its buffers.
WatchedDevice::~WatchedDevice() {
    for (std::size_t i = 0; i < buffers_.size(); ++i) let_go_of_buffer(i);
    // At 0 references, Release() has already given back the real device; a second release here
    // would be one too many.
    if (references_ > 0) real_->Release();
}

// The slot is nulled rather than erased, so the indexes of later buffers hold, and a repeated call
// returns the count noted the first time. An index out of range throws.
ULONG WatchedDevice::let_go_of_buffer(std::size_t index) {
    IDirectSoundBuffer* buffer = buffers_.at(index);
    if (buffer) {
        buffers_[index] = nullptr;
        left_to_others_[index] = buffer->Release();
    }
    return left_to_others_[index];
}

HRESULT WatchedDevice::QueryInterface(REFIID, void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WatchedDevice::AddRef() { return ++references_; }

// The last release does not delete the wrapper, which its list owns, so a test can still read its
// counts and buffers. Buffers go before the real device.
ULONG WatchedDevice::Release() {
    if (references_ == 0) return 0;
    if (--references_ > 0) return references_;
    for (std::size_t i = 0; i < buffers_.size(); ++i) let_go_of_buffer(i);
    real_->Release();
    return 0;
}

HRESULT WatchedDevice::CreateSoundBuffer(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER buffer,
                                         IUnknown* outer) {
    HRESULT result = real_->CreateSoundBuffer(description, buffer, outer);
    // The module receives DirectSound's own buffer, not a wrapper. Both vectors grow together, so
    // that one index serves for the buffer and its count.
    if (SUCCEEDED(result) && *buffer) {
        (*buffer)->AddRef();
        buffers_.push_back(*buffer);
        left_to_others_.push_back(0);
    }
    return result;
}

HRESULT WatchedDevice::GetCaps(LPDSCAPS caps) { return real_->GetCaps(caps); }

HRESULT WatchedDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                            LPLPDIRECTSOUNDBUFFER duplicate) {
    return real_->DuplicateSoundBuffer(original, duplicate);
}

// Window and level are noted before the call is forwarded, so they show what was asked for even if
// DirectSound refuses it.
HRESULT WatchedDevice::SetCooperativeLevel(HWND window, DWORD level) {
    window_ = window;
    level_ = level;
    return real_->SetCooperativeLevel(window, level);
}

HRESULT WatchedDevice::Compact() { return real_->Compact(); }

HRESULT WatchedDevice::GetSpeakerConfig(LPDWORD configuration) {
    return real_->GetSpeakerConfig(configuration);
}

HRESULT WatchedDevice::SetSpeakerConfig(DWORD configuration) {
    return real_->SetSpeakerConfig(configuration);
}

HRESULT WatchedDevice::Initialize(LPCGUID guid) { return real_->Initialize(guid); }

}  // namespace kestrel::windows_test
