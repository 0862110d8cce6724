// The matrix calls: the two stacks glMatrixMode chooses between, the transforms multiplied
// onto the top, glOrtho, and the matrices read back with glGetFloatv.
#include <algorithm>

#include "fixedgl/context.h"
#include "fixedgl/es.h"
#include "fixedgl/reference.h"

namespace {

MatrixStack* Chosen(FixedContext& c) { return c.matrixMode == GL_PROJECTION ? &c.projection : &c.modelview; }

// A transform recorded in a list is applied when the list runs; otherwise now.
bool Recorded(FixedContext& c, Op op, float a = 0, float b = 0, float d = 0, float e = 0) {
  if (!c.compiling) return false;
  c.recording.push_back({op, 0, {a, b, d, e}});
  return true;
}

// The start of a call that sets a matrix outside a list: no glBegin may be open, no list may be
// recording; the reference's draw ends here, the batch need not.
bool BeginMatrixCall(FixedContext& c, const char* call) {
  if (!OutsideBeginAndLists(c, call)) return false;
  MatrixCallEndsTheDraw(c);
  return true;
}

void MultiplyTop(FixedContext& c, const char* call, const Mat4& m) {
  if (!BeginMatrixCall(c, call)) return;
  Mat4& top = Chosen(c)->Top();
  top = Multiply(top, m);
}

// A translation or a scaling worked on the top in place, as the reference works it.
void ChangeTopInPlace(FixedContext& c, const char* call, void (*change)(Mat4&, float, float, float), float x, float y,
                      float z) {
  if (!BeginMatrixCall(c, call)) return;
  change(Chosen(c)->Top(), x, y, z);
}

}  // namespace

extern "C" {

void glMatrixMode(GLenum mode) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glMatrixMode")) return;
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) return Unsupported("glMatrixMode", mode);
  c.matrixMode = mode;
}

void glLoadIdentity(void) {
  FixedContext& c = Current();
  if (!BeginMatrixCall(c, "glLoadIdentity")) return;
  Chosen(c)->Top() = Identity();
}

void glPushMatrix(void) {
  FixedContext& c = Current();
  if (Recorded(c, Op::PushMatrix)) return;
  MatrixStack* stack = Chosen(c);
  if (stack->top + 1 >= MatrixStack::Depth) return Unsupported("glPushMatrix", GL_STACK_OVERFLOW);
  // The batch keeps its matrix: pushing changes nothing it was made under.
  stack->entries[stack->top + 1] = stack->Top();
  ++stack->top;
}

void glPopMatrix(void) {
  FixedContext& c = Current();
  if (Recorded(c, Op::PopMatrix)) return;
  MatrixStack* stack = Chosen(c);
  if (stack->top == 0) return Unsupported("glPopMatrix", GL_STACK_UNDERFLOW);
  if (!BeginMatrixCall(c, "glPopMatrix")) return;
  --stack->top;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  FixedContext& c = Current();
  if (Recorded(c, Op::Translate, x, y, z)) return;
  ChangeTopInPlace(c, "glTranslatef", TranslateInPlace, x, y, z);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  FixedContext& c = Current();
  if (Recorded(c, Op::Rotate, angle, x, y, z)) return;
  MultiplyTop(c, "glRotatef", Rotation(angle, x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  FixedContext& c = Current();
  if (Recorded(c, Op::Scale, x, y, z)) return;
  ChangeTopInPlace(c, "glScalef", ScaleInPlace, x, y, z);
}

void glMultMatrixf(const GLfloat* m) {
  FixedContext& c = Current();
  Mat4 product;
  std::copy(m, m + 16, product.m);
  MultiplyTop(c, "glMultMatrixf", product);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
  FixedContext& c = Current();
  MultiplyTop(c, "glOrtho", OrthoMatrix(static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
                             static_cast<float>(top), static_cast<float>(zNear), static_cast<float>(zFar)));
}

void glGetFloatv(GLenum pname, GLfloat* data) {
  FixedContext& c = Current();
  switch (pname) {
    case GL_MODELVIEW_MATRIX: std::copy(c.modelview.Top().m, c.modelview.Top().m + 16, data); return;
    case GL_PROJECTION_MATRIX: std::copy(c.projection.Top().m, c.projection.Top().m + 16, data); return;
    case GL_CURRENT_RASTER_POSITION: std::copy(c.s.rasterPos, c.s.rasterPos + 4, data); return;
    case GL_COLOR_CLEAR_VALUE: es.GetFloatv(pname, data); return;
    default: Unsupported("glGetFloatv", pname);
  }
}

}  // extern "C"
