// Watching the DirectSound objects a loaded module makes. The module's import
// of DirectSoundCreate is pointed at a stand-in that makes the real device
// and hands the module a device of the watch's own, which forwards every call
// to it and keeps what the test wants to see: the window and level given, and
// every buffer made. The watch holds a reference of its own to each buffer,
// so that the test can look at one after the module has let it go; it gives
// them back when the module releases the device, before the real device goes
// (a buffer must not outlive its device), noting how many references others
// still held then.
#pragma once

#include <dsound.h>
#include <mmsystem.h>
#include <windows.h>

#include <memory>
#include <vector>

namespace kestrel::windows_test {

class WatchedDevice final : public IDirectSound {
public:
    explicit WatchedDevice(IDirectSound* real) : real_(real) {}
    ~WatchedDevice();

    // The references the module holds; 0 once it has released the device.
    ULONG module_references() const { return references_; }
    HWND window() const { return window_; }
    DWORD level() const { return level_; }
    // Every buffer made on the device, in order; null once let go of.
    const std::vector<IDirectSoundBuffer*>& buffers() const { return buffers_; }
    // Gives back the watch's reference to buffer `index` unless it has been
    // given back already: the references others held to it then, 0 when
    // everything else had released it.
    ULONG let_go_of_buffer(std::size_t index);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description,
                                                LPLPDIRECTSOUNDBUFFER buffer,
                                                IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) override;
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                                   LPLPDIRECTSOUNDBUFFER duplicate) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT STDMETHODCALLTYPE Compact() override;
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD configuration) override;
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD configuration) override;
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID guid) override;

private:
    IDirectSound* real_;
    ULONG references_ = 1;
    HWND window_ = nullptr;
    DWORD level_ = 0;
    std::vector<IDirectSoundBuffer*> buffers_;
    std::vector<ULONG> left_to_others_;
};

// Whether a buffer has been played since the witness was made. Wine's null
// output runs ahead of real time, so a short recording may have ended before
// the test can ask whether it plays. The witness moves the stopped buffer's
// position half way (the layer plays from where a buffer stands): a buffer
// that has been played since is playing, or has left that point (one that
// ends goes back to 0); one never played is still there.
class PlayWitness {
public:
    explicit PlayWitness(IDirectSoundBuffer* buffer);
    bool played() const;

private:
    IDirectSoundBuffer* buffer_;
    DWORD start_ = 0;
};

// The devices made by watched modules since the last watch_direct_sound.
std::vector<std::unique_ptr<WatchedDevice>>& watched_devices();

// Points the loaded module's import of dsound.dll's DirectSoundCreate at the
// watch and forgets the devices watched before. False if the module does not
// import it.
bool watch_direct_sound(HMODULE module);

}  // namespace kestrel::windows_test
