# The sound layer a gauge module links: the rules, the WAVE reader and the
# backend of the platform (DirectSound on Windows, OpenAL Soft elsewhere).
set(KESTREL_SOUND_SOURCES
    ${PROJECT_SOURCE_DIR}/sound/sound.cpp
    ${PROJECT_SOURCE_DIR}/sound/host_window.cpp
    ${PROJECT_SOURCE_DIR}/sound/wave_reader.cpp
    ${PROJECT_SOURCE_DIR}/sound/adpcm.cpp
    ${PROJECT_SOURCE_DIR}/sound/wave_resource.cpp)
if(WIN32)
    list(APPEND KESTREL_SOUND_SOURCES ${PROJECT_SOURCE_DIR}/sound/directsound/backend.cpp)
    set(KESTREL_SOUND_LIBRARIES dsound winmm)
else()
    find_package(OpenAL REQUIRED)
    list(APPEND KESTREL_SOUND_SOURCES ${PROJECT_SOURCE_DIR}/sound/openal/backend.cpp)
    set(KESTREL_SOUND_LIBRARIES OpenAL::OpenAL)
endif()
