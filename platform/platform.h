// Everything the programs ask of the system: window and screen, messages and timers, clock,
// sound device (player/device.h), resources, bitmap fonts, message box and virtual mode.
#pragma once
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window.h"
#include "player/device.h"
