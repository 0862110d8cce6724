// Display lists: the geometry, transform and glyph calls made between glNewList and glEndList
// are recorded once and replayed through the same calls, so a list's vertices join the batch
// with the colour and matrix current when it is called.
#include <algorithm>

#include "fixedgl/context.h"
#include "fixedgl/reference.h"

namespace {

// Nesting limit for glCallList. A list that calls itself, directly or through others, stops after
// 64 levels instead of recursing without bound.
constexpr int MaxNesting = 64;

// Grows the table so that `name` is a valid index. The new entries are empty lists.
void EnsureName(FixedContext& c, GLuint name) {
  if (name >= c.lists.size()) c.lists.resize(name + 1);
}

// Re-issues each entry through the public call it recorded. Replay happens only while no list is
// compiling, so these calls run rather than record again, and they pass through the same batch and
// matrix handling as direct calls.
void Replay(FixedContext& c, const std::vector<ListEntry>& list) {
  for (const ListEntry& e : list) {
    const float* f = e.f;
    switch (e.op) {
      case Op::Begin: glBegin(e.name); break;
      case Op::End: glEnd(); break;
      case Op::Vertex: glVertex3f(f[0], f[1], f[2]); break;
      case Op::Color: glColor4f(f[0], f[1], f[2], f[3]); break;
      case Op::Normal: glNormal3fv(f); break;
      case Op::TexCoord: glTexCoord2f(f[0], f[1]); break;
      case Op::PushMatrix: glPushMatrix(); break;
      case Op::PopMatrix: glPopMatrix(); break;
      case Op::Translate: glTranslatef(f[0], f[1], f[2]); break;
      case Op::Rotate: glRotatef(f[0], f[1], f[2], f[3]); break;
      case Op::Scale: glScalef(f[0], f[1], f[2]); break;
      case Op::CallList: glCallList(e.name); break;
      case Op::Bitmap: RunBitmap(c, c.glyphs[e.name]); break;
    }
  }
}

}  // namespace

extern "C" {

// A range of zero or less returns 0, the name that is never a list. The table is grown to
// highestList, and every name from `first` up to highestList is emptied, even ones outside the
// range just handed out.
GLuint glGenLists(GLsizei range) {
  FixedContext& c = Current();
  if (range <= 0) return 0;
  const GLuint first = NextListNames(c, range);
  EnsureName(c, c.highestList);
  for (GLuint name = first; name <= c.highestList; ++name) c.lists[name].clear();
  return first;
}

// A negative range deletes nothing. Names past the end of the table are skipped. shrink_to_fit
// releases the memory as well as the entries.
void glDeleteLists(GLuint list, GLsizei range) {
  FixedContext& c = Current();
  for (GLuint name = list; name < list + static_cast<GLuint>(std::max(range, 0)) && name < c.lists.size(); ++name) {
    c.lists[name].clear();
    c.lists[name].shrink_to_fit();
  }
}

// `compiling` holds the list's name, and 0 means no list is recording. A call that BeginStateCall
// refuses leaves recording off.
void glNewList(GLuint list, GLenum mode) {
  FixedContext& c = Current();
  if (list == 0 || mode != GL_COMPILE) return Unsupported("glNewList", mode);
  if (!BeginStateCall(c, "glNewList")) return;
  c.compiling = list;
  c.highestList = std::max(c.highestList, list);  // a compiled name is never handed out (NextListNames)
  c.recording.clear();
}

// The recording replaces whatever the name held before, so compiling a name twice keeps only the
// second recording.
void glEndList(void) {
  FixedContext& c = Current();
  if (!c.compiling) return Unsupported("glEndList", 0);
  EnsureName(c, c.compiling);
  c.lists[c.compiling] = c.recording;
  c.compiling = 0;
  c.recording.clear();
}

// While compiling, the call itself is recorded and resolved at replay, so the called list's
// contents at that time are used. Unknown names and calls past MaxNesting do nothing.
void glCallList(GLuint list) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::CallList, list, {}});
    return;
  }
  if (list >= c.lists.size() || c.callDepth >= MaxNesting) return;
  BeforeListRuns(c);
  ++c.callDepth;
  Replay(c, c.lists[list]);
  --c.callDepth;
  AfterListRan(c);
}

// Only byte codes are accepted. Each code is offset by the list base, so with base 100 the string
// "AB" calls lists 165 and 166.
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  FixedContext& c = Current();
  if (type != GL_UNSIGNED_BYTE) return Unsupported("glCallLists", type);
  const auto* codes = static_cast<const GLubyte*>(lists);
  for (GLsizei i = 0; i < n; ++i) glCallList(c.s.listBase + codes[i]);
}

void glListBase(GLuint base) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glListBase")) return;
  c.s.listBase = base;
}

}  // extern "C"
