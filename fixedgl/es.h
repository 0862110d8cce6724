// The OpenGL ES 2 entry points the layer draws with, loaded by name once: the layer defines
// the GL 1.1 names itself, so the driver's own calls are reached only through this table.
#pragma once

#include <GLES3/gl3.h>

// Each entry gives the function-pointer type, the name of its member in the table and the symbol
// the loader is asked for. The one list expands both into the members of EsCalls and into the
// lookups of EsLoad, so adding an entry here adds the slot and its loading together. Every entry
// must be found for EsLoad to report the table complete, so an entry point the layer never calls
// still makes creation fail when the driver lacks it. The type names must be declared by the
// headers included above.
#define FIXEDGL_ES_CALLS(X)                                                              \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, "glActiveTexture")                            \
  X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader")                               \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, "glBindAttribLocation")             \
  X(PFNGLBINDBUFFERPROC, BindBuffer, "glBindBuffer")                                     \
  X(PFNGLBINDTEXTUREPROC, BindTexture, "glBindTexture")                                  \
  X(PFNGLBLENDFUNCPROC, BlendFunc, "glBlendFunc")                                        \
  X(PFNGLBUFFERDATAPROC, BufferData, "glBufferData")                                     \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, "glBufferSubData")                            \
  X(PFNGLCLEARPROC, Clear, "glClear")                                                    \
  X(PFNGLCLEARCOLORPROC, ClearColor, "glClearColor")                                     \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf, "glClearDepthf")                                  \
  X(PFNGLCOLORMASKPROC, ColorMask, "glColorMask")                                        \
  X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShader")                            \
  X(PFNGLCOPYTEXIMAGE2DPROC, CopyTexImage2D, "glCopyTexImage2D")                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram")                            \
  X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader")                               \
  X(PFNGLCULLFACEPROC, CullFace, "glCullFace")                                           \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, "glDeleteBuffers")                            \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram")                            \
  X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader")                               \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, "glDeleteTextures")                         \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, "glDepthFunc")                                        \
  X(PFNGLDISABLEPROC, Disable, "glDisable")                                              \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray, "glDisableVertexAttribArray") \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, "glDrawArrays")                                     \
  X(PFNGLENABLEPROC, Enable, "glEnable")                                                 \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, "glEnableVertexAttribArray") \
  X(PFNGLFINISHPROC, Finish, "glFinish")                                                 \
  X(PFNGLFLUSHPROC, Flush, "glFlush")                                                    \
  X(PFNGLGENBUFFERSPROC, GenBuffers, "glGenBuffers")                                     \
  X(PFNGLGENTEXTURESPROC, GenTextures, "glGenTextures")                                  \
  X(PFNGLGETBOOLEANVPROC, GetBooleanv, "glGetBooleanv")                                  \
  X(PFNGLGETERRORPROC, GetError, "glGetError")                                           \
  X(PFNGLGETFLOATVPROC, GetFloatv, "glGetFloatv")                                        \
  X(PFNGLGETINTEGERVPROC, GetIntegerv, "glGetIntegerv")                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, "glGetProgramInfoLog")                \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv")                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, "glGetShaderInfoLog")                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv")                                  \
  X(PFNGLGETSTRINGPROC, GetString, "glGetString")                                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation")             \
  X(PFNGLHINTPROC, Hint, "glHint")                                                       \
  X(PFNGLISENABLEDPROC, IsEnabled, "glIsEnabled")                                        \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgram")                                  \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, "glPixelStorei")                                  \
  X(PFNGLREADPIXELSPROC, ReadPixels, "glReadPixels")                                     \
  X(PFNGLSCISSORPROC, Scissor, "glScissor")                                              \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSource")                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, "glTexImage2D")                                     \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, "glTexParameteri")                            \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, "glTexSubImage2D")                            \
  X(PFNGLUNIFORM1FPROC, Uniform1f, "glUniform1f")                                        \
  X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i")                                        \
  X(PFNGLUNIFORM2FPROC, Uniform2f, "glUniform2f")                                        \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv, "glUniform3fv")                                     \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, "glUniform4fv")                                     \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, "glUniformMatrix3fv")                   \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, "glUniformMatrix4fv")                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram")                                     \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, "glVertexAttribPointer")          \
  X(PFNGLVIEWPORTPROC, Viewport, "glViewport")

// One function pointer per entry, in the list's order. The global table is value-initialised, so
// every member is null until EsLoad fills it.
struct EsCalls {
// Only the type and member name are used here; the symbol string matters only to the loading in
// es.cpp.
#define FIXEDGL_ES_SLOT(type, name, symbol) type name;
  // Each entry becomes one member declaration, such as a PFNGLCLEARPROC named Clear.
  FIXEDGL_ES_CALLS(FIXEDGL_ES_SLOT)
#undef FIXEDGL_ES_SLOT
};

// The table; filled by EsLoad, which is true when every entry point was found.
extern EsCalls es;
// Asks the loader once for each entry's symbol and stores the result, even when it is null. It
// returns false if any lookup gave null, with the entries that were found still filled.
// FixedGlCreate calls it through a function-local static, so it runs once per process, and a
// failure there is never retried.
bool EsLoad(void* (*loader)(const char* name));
