// The OpenAL Soft extension names the audio backend asks for, for the web
// build: emscripten's OpenAL (Web Audio) has neither extension, so
// alcIsExtensionPresent answers false and these are never used there; they
// only let the backend compile.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

// ALC_SOFT_loopback
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);

// ALC_SOFT_output_limiter
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
