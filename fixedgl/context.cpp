// Layer contexts: made with the GL context, current with it, and the one place that decides
// what a call the layer does not offer does (ends the checking build's run, naming it).
#include "fixedgl/context.h"

#include <cstdio>

#include "fixedgl/es.h"
#include "fixedgl/fixedgl.h"
#include "platform/gl_check.h"

namespace {

thread_local FixedContext* current = nullptr;

// A context with nothing current: calls made then change this and draw nothing.
FixedContext& Orphan() {
  static FixedContext orphan;
  return orphan;
}

}  // namespace

FixedContext& Current() { return current ? *current : Orphan(); }
bool HaveCurrent() { return current != nullptr; }

void Unsupported(const char* call, unsigned value) {
  if (!GlChecking) return;
  std::fprintf(stderr, "fixedgl: %s with 0x%04X is not offered by the OpenGL ES layer\n", call, value);
  GlCheckEndRun();
}

bool OutsideBeginAndLists(const FixedContext& c, const char* call) {
  if (!c.inBegin && !c.compiling) return true;
  Unsupported(call, c.inBegin ? c.beginMode : c.compiling);
  return false;
}

bool BeginStateCall(FixedContext& c, const char* call) {
  if (!OutsideBeginAndLists(c, call)) return false;
  FlushBatch(c);
  return true;
}

FixedContext* FixedGlCreate(void* (*loader)(const char* name)) {
  static const bool loaded = EsLoad(loader);
  if (!loaded) {
    std::fprintf(stderr, "fixedgl: the OpenGL ES 2 entry points are missing\n");
    return nullptr;
  }
  auto* c = new FixedContext;
  ResetStack(&c->modelview);
  ResetStack(&c->projection);
  es.GenBuffers(1, &c->vertexBuffer);
  es.GetIntegerv(GL_VIEWPORT, c->s.viewport);
  c->batch.floats.resize(1 << 16);
  c->primitive.reserve(1 << 10);
  FixedGlMakeCurrent(c);
  return c;
}

void FixedGlMakeCurrent(FixedContext* context) { current = context; }

void FixedGlKeepAlphaAtOne() {
  if (!current) return;
  current->alphaKeptAtOne = true;
  es.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  es.ClearColor(0, 0, 0, 1);
  es.Clear(GL_COLOR_BUFFER_BIT);
  es.ClearColor(0, 0, 0, 0);
  es.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void FixedGlDestroy(FixedContext* context) {
  if (!context) return;
  for (auto& [key, program] : context->programs) es.DeleteProgram(program.name);
  es.DeleteBuffers(1, &context->vertexBuffer);
  if (context->atlas) es.DeleteTextures(1, &context->atlas);
  if (current == context) current = nullptr;
  delete context;
}

void FixedGlFlush() {
  if (current) FlushBatch(*current);
}
