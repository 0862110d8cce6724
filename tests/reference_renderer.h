// The rasterizer every approved picture was made on, Mesa's llvmpipe: a test compared with them
// asks for it whatever the caller's environment says, and stops at once on any other.
#pragma once

#include <GL/gl.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/virtual.h"
#include "platform/window.h"

inline constexpr const char* ReferenceRenderer = "llvmpipe";

// Before the first GL context: Mesa's software rasterizer, through Mesa's own GLX and EGL even
// where another vendor's driver is installed, and never softpipe or a GPU.
inline void UseReferenceRenderer() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", ReferenceRenderer, 1);
  setenv("__GLX_VENDOR_LIBRARY_NAME", "mesa", 1);
  const char* mesaEgl = "/usr/share/glvnd/egl_vendor.d/50_mesa.json";
  if (std::filesystem::exists(mesaEgl)) setenv("__EGL_VENDOR_LIBRARY_FILENAMES", mesaEgl, 1);
}

struct RendererName {
  std::string Renderer;  // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)"
  std::string Mesa;      // the Mesa release in GL_VERSION, "22.3.6"; empty for another driver
};

// The names the current context gives.
inline RendererName CurrentRenderer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  RendererName name{renderer ? renderer : "no renderer", ""};
  if (const char* mesa = version ? std::strstr(version, "Mesa ") : nullptr) {
    name.Mesa = mesa + 5;
    name.Mesa = name.Mesa.substr(0, name.Mesa.find_first_of(" -"));
  }
  return name;
}

// The names a fresh context gives, from a small window in virtual mode made and ended here.
inline RendererName ProbeRenderer() {
  VirtualModeEnable(VirtualSettings{});
  WindowDesc desc{};
  desc.caption = "renderer";
  desc.width = desc.height = 16;
  RendererName name{"no GL context", ""};
  if (Window* window = WindowCreate(desc)) {
    GlContext* context = ContextCreate(window, PixelFormatDesc{32, 0, 0});
    if (context && ContextMakeCurrent(window, context)) name = CurrentRenderer();
    if (context) {
      ContextMakeCurrent(window, nullptr);
      ContextDestroy(context);
    }
    WindowDestroy(window);
  }
  VirtualModeDisable();
  return name;
}

// Empty on the reference rasterizer; else the one line that says what this run got instead.
inline std::string ReferenceRendererMismatch(const RendererName& name) {
  if (name.Renderer.rfind(ReferenceRenderer, 0) == 0) return "";
  return std::string("the approved pictures were made on ") + ReferenceRenderer + ", but this run draws with " +
         name.Renderer;
}
