/*
 * Runs flashes: a brightness envelope counted in ticks, sizes that change at accelerating rates,
 * and lists of modifier routines taken from the flash definition. Start borrows a visual from a
 * pool, enters the world and the active list, and then runs the start modifiers. Each later Update
 * advances the envelope, then the sizes, then the frame modifiers. The envelope can take the
 * effect out of the world, so the later steps test m_active first.
 */
#include "world/effects/effect_instance.h"

#include <algorithm>

#include "app/core/lookup_tables.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "render/flash_def.h"
#include "render/flash_visual.h"
#include "render/flash_visual_pool.h"
#include "world/obbank.h"
#include "render/render_services.h"
#include "world/world_grid.h"

const FlashModifier kFlashRotate = {&FlashEffect::Rotate, "ROTATIONSPEED"};
const FlashModifier kFlashPulseSize = {&FlashEffect::PulseSize, "PULSE_SIZE"};
const FlashModifier kFlashPulseAlpha = {&FlashEffect::PulseAlpha, "PULSE_ALPHA"};
// Two modifiers carry the name MOVE: this one moves the effect over the elapsed ticks, the next
// turns its velocity to a random heading.
const FlashModifier kFlashMoveStep = {&FlashEffect::MoveStep, "MOVE"};
const FlashModifier kFlashRandomHeading = {&FlashEffect::RandomHeading, "MOVE"};
const FlashModifier kFlashRandomizeSize = {&FlashEffect::RandomizeSize, "RANDOMIZE_SIZE"};
const FlashModifier kFlashRandomizeMove = {&FlashEffect::RandomizeMove, "RANDOMIZE_MOVE"};
const FlashModifier kFlashOffsetPosition = {&FlashEffect::OffsetPosition, "POSITION"};
const FlashModifier kFlashAlignToGround = {&FlashEffect::AlignToGround, "GROUND_ALIGNED"};
const FlashModifier kFlashSpinStart = {&FlashEffect::SpinStart, "RANDOMIZE_SPIN"};

namespace {

// A random factor from -1 to 0.9921875.
float RandomUnit() { return float(os::Rand() & 255) / 128.0f - 1.0f; }

float ClampWorld(float v) { return std::clamp(v, kEffectWorldMin, kEffectWorldMax); }

void RunModifiers(FlashEffect* effect, PooledList& list, int32_t elapsed) {
  for (ListNode* n = list.Begin(); n != list.End(); n = n->next) {
    const FlashModifier* modifier = static_cast<const FlashModifier*>(n->value);
    (effect->*(modifier->routine))(elapsed);
    // Stops once the effect is inactive, so that no later modifier works on an entity already
    // handed back.
    if (!effect->m_active) return;
  }
}

}  // namespace

// --- EffectInstance -------------------------------------------------------------------------

EffectInstance::EffectInstance() = default;

EffectInstance::EffectInstance(const EffectInstance& p)
    : EffectEntity(p),
      m_state(p.m_state),
      m_countdown(p.m_countdown),
      m_hold(p.m_hold),
      m_rate(p.m_rate),
      m_value(p.m_value),
      m_heightRate(p.m_heightRate),
      m_height(p.m_height),
      m_widthRate(p.m_widthRate),
      m_width(p.m_width),
      m_sizePulsePhase(p.m_sizePulsePhase),
      m_alphaPulsePhase(p.m_alphaPulsePhase),
      m_velocity(p.m_velocity),
      m_heading(p.m_heading),
      m_def(p.m_def) {}

EffectInstance::~EffectInstance() = default;

bool EffectInstance::Update(int32_t, int32_t elapsed) {
  StepEnvelope(elapsed);
  return true;
}

void EffectInstance::BeginEnvelope(const Vector3& position, int delay) {
  m_countdown = delay;
  m_state = kEnvelopeDelay;
  m_hold = 0;
  m_rate = 0.0f;
  m_value = 0.0f;
  // The state, countdown and value are set first, so the effect enters the world already waiting
  // and dark.
  AddToWorld(position);
  LinkTo(&gEffectEntities);
}

bool EffectInstance::Start(const Vector3& position, int delay, int) {
  BeginEnvelope(position, delay);
  return true;
}

void EffectInstance::AttachTo(GameObject*) {}
void EffectInstance::SetOffset(const Vector3&) {}
void EffectInstance::SetAliveFlag(int32_t*) {}

FlashVisual* EffectInstance::Flash() const { return m_visual ? dynamic_cast<FlashVisual*>(m_visual) : nullptr; }

void EffectInstance::StepEnvelope(int32_t elapsed) {
  if (!m_active) return;
  if (!m_def) {
    RemoveFromWorld();
    return;
  }
  m_countdown -= elapsed;
  // Adding the next phase's length to the remainder carries any overshoot over, and one long frame
  // can pass through several phases. With countdown 2, attack 5 and 4 elapsed ticks, the countdown
  // falls to -2, then becomes 3 in the attack state.
  while (m_countdown < 1) {
    switch (m_state) {
      case kEnvelopeDelay:
        m_state = kEnvelopeAttack;
        m_countdown += m_def->m_attack;
        m_rate = m_def->m_attackRate;
        break;
      case kEnvelopeAttack:
        m_state = kEnvelopeSustain;
        // Sets the peak exactly, whatever value the attack steps added up to.
        m_value = m_def->m_alpha;
        m_countdown += m_def->m_sustain;
        m_rate = 0.0f;
        break;
      case kEnvelopeSustain:
        if (m_hold) {
          // A held sustain is kept one tick from its end, so the next elapsed tick tests the hold
          // again and Release takes effect at once.
          m_countdown = 1;
        } else {
          m_state = kEnvelopeDecay;
          m_countdown += m_def->m_decay;
          m_rate = m_def->m_decayRate;
        }
        break;
      default:  // the decay has run out
        m_state = kEnvelopeEnded;
        // The call is virtual: a FlashEffect also gives up its visual here. The return keeps the
        // code below from touching an entity that is back in the bank.
        RemoveFromWorld();
        return;
    }
  }
  m_value += float(elapsed) * m_rate;
  if (m_value < 0.0f) m_value = 0.0f;
  if (m_value > 1.0f) m_value = 1.0f;
  if (FlashVisual* v = Flash()) v->m_alpha = m_value;
}

void EffectInstance::ScaleSizes(float factor) {
  m_height *= factor;
  m_width *= factor;
  m_heightRate *= factor;
  m_widthRate *= factor;
}

// --- FlashEffect ----------------------------------------------------------------------------

FlashEffect::FlashEffect() { m_def = GetFlashDef(0); }

// A clone begins on row 0 whatever definition the prototype holds; Start chooses the real one.
FlashEffect::FlashEffect(const FlashEffect& prototype) : EffectInstance(prototype) { m_def = GetFlashDef(0); }

// The visual is only borrowed. Returning it clears m_visual, so the base destructor finds nothing
// to delete.
FlashEffect::~FlashEffect() { ReturnVisual(); }

void FlashEffect::ReturnVisual() {
  if (!m_visual) return;
  ReturnFlashVisual(static_cast<FlashVisual*>(m_visual));
  m_visual = nullptr;
}

void FlashEffect::RemoveFromWorld() {
  ReturnVisual();
  EffectEntity::RemoveFromWorld();
}

bool FlashEffect::Start(const Vector3& position, int delay, int row) {
  m_heading = 0;
  FlashDef* def = GetFlashDef(row);
  if (!def) {
    DebugPrintf("Error: flash definition %d outside the %d of flash.stg\n", row, FlashDefCount());
    // This call has not yet added the entity to the world, so it goes straight to the bank without
    // RemoveFromWorld.
    ObBank::Recycle(this);
    return false;
  }
  m_def = def;
  // A visual still held from an earlier run goes back before another is taken, so an effect never
  // holds two.
  ReturnVisual();
  FlashVisual* visual = nullptr;
  if (def->m_kind == kFlashRotating) {
    if (RotatingFlashVisual* rotating = TakeRotatingFlashVisual()) {
      // Angles count 2048 to a full turn, so the mask gives any start angle from 0 to 2047.
      rotating->m_angle = int16_t(os::Rand() & 2047);
      visual = rotating;
    }
  } else if (def->m_kind == kFlashShockwave) {
    visual = TakeShockwaveFlashVisual();
  } else {
    visual = TakeStaticFlashVisual();
  }
  if (!visual) {
    ObBank::Recycle(this);
    return false;
  }
  m_visual = visual;
  m_heightRate = def->m_heightDelta;
  m_widthRate = def->m_widthDelta;
  m_height = def->m_startHeight;
  m_width = def->m_startWidth;
  m_sizePulsePhase = 0;
  m_alphaPulsePhase = 0;
  m_velocity = def->m_velocity;
  // Needs m_visual in place, since entering the world writes the position into it. It also resets
  // m_value, which the visual's alpha copies below. The start modifiers come last because they
  // change the sizes, velocity and position set up here.
  BeginEnvelope(position, delay);
  visual->SetShape(def->m_shape);
  visual->m_heightScale = def->m_startHeight;
  visual->m_widthScale = def->m_startWidth;
  visual->m_alpha = m_value;
  RunModifiers(this, def->m_startModifiers, 0);
  return true;
}

int FlashEffect::Reset(int row) {
  m_def = GetFlashDef(row);
  m_heightRate = m_def ? m_def->m_heightDelta : 0.0f;
  m_widthRate = m_def ? m_def->m_widthDelta : 0.0f;
  m_state = kEnvelopeDelay;
  m_countdown = 0;
  m_hold = 0;
  m_rate = 0.0f;
  m_value = 0.0f;
  return 0;
}

bool FlashEffect::Update(int32_t lastTick, int32_t elapsed) {
  EffectInstance::Update(lastTick, elapsed);
  if (!m_active || m_state == kEnvelopeDelay || !m_def) return true;
  const float t = float(elapsed);
  // The rates change before the sizes use them. With height rate 2, acceleration 1 and 3 elapsed
  // ticks, the rate becomes 5 and the height grows by 15. Sizes that shrink stop at 1.
  m_heightRate += t * m_def->m_heightAcceleration;
  m_widthRate += t * m_def->m_widthAcceleration;
  m_height += t * m_heightRate;
  m_width += t * m_widthRate;
  if (m_height < 1.0f) m_height = 1.0f;
  if (m_width < 1.0f) m_width = 1.0f;
  if (FlashVisual* v = Flash()) {
    v->m_heightScale = m_height;
    v->m_widthScale = m_width;
  }
  // Runs after the plain size and alpha are written, so the pulse modifiers can replace them in
  // the visual for this frame.
  RunModifiers(this, m_def->m_frameModifiers, elapsed);
  return true;
}

void FlashEffect::Draw() {
  if (m_state == kEnvelopeDelay || !m_active) return;
  if (FlashVisual* v = Flash()) {
    v->ProjectAnchor(m_position);
    v->Draw();
  }
}

void FlashEffect::Reregister() {
  WorldGrid::Unregister(this);
  SetTransform(false);
  WorldGrid::Register(this);
}

void FlashEffect::Rotate(int32_t elapsed) {
  RotatingFlashVisual* v = dynamic_cast<RotatingFlashVisual*>(Flash());
  if (!v || !m_def) return;
  // The 64-bit product cannot overflow, and the double remainder brings negative angles back into
  // range: -100 becomes 1948.
  const int64_t angle = int64_t(v->m_angle) + int64_t(elapsed) * m_def->m_rotationSpeed;
  v->m_angle = int16_t(((angle % 2048) + 2048) % 2048);
}

void FlashEffect::PulseSize(int32_t) {
  FlashVisual* v = Flash();
  if (!v || !m_def) return;
  const float p = TableSin(m_sizePulsePhase) * m_def->m_sizePulseAmplitude;
  // The pulse goes into the visual only. m_height and m_width stay the base sizes, so pulses do
  // not add up from frame to frame.
  v->m_heightScale = m_height + p;
  v->m_widthScale = m_width + p;
  m_sizePulsePhase += m_def->m_sizePulseRate;
}

void FlashEffect::PulseAlpha(int32_t) {
  FlashVisual* v = Flash();
  if (!v || !m_def) return;
  const float a = TableSin(m_alphaPulsePhase) * m_def->m_alphaPulseAmplitude + m_value;
  m_alphaPulsePhase = int32_t(float(m_alphaPulsePhase) + m_def->m_alphaPulseRate);
  v->m_alpha = std::clamp(a, 0.0f, 1.0f);
}

void FlashEffect::MoveStep(int32_t elapsed) {
  if (!m_def) return;
  const float t = float(elapsed);
  const float c = TableCos(m_heading), s = TableSin(m_heading);
  const Vector3& g = m_def->m_gravity;
  // Gravity is turned by the same heading that RandomHeading gave the velocity, so the path keeps
  // its shape in any direction. A heading of 0 leaves gravity as defined. Only x and z are clamped
  // to the world; y is free.
  m_velocity.x += (c * g.x - s * g.z) * t;
  m_velocity.y += g.y * t;
  m_velocity.z += (c * g.z + s * g.x) * t;
  m_position.x = ClampWorld(m_position.x + t * m_velocity.x);
  m_position.y += t * m_velocity.y;
  m_position.z = ClampWorld(m_position.z + t * m_velocity.z);
  Reregister();
}

void FlashEffect::RandomHeading(int32_t) {
  m_heading = os::Rand() % 2047;
  const float c = TableCos(m_heading), s = TableSin(m_heading);
  // Both results need the old components, so they are copied before either is overwritten.
  const float vx = m_velocity.x, vz = m_velocity.z;
  m_velocity.x = c * vx - s * vz;
  m_velocity.z = c * vz + s * vx;
}

void FlashEffect::RandomizeSize(int32_t) {
  if (!m_def) return;
  // One random amount serves both sizes. Each rate is scaled by new size over old size, which must
  // happen before the sizes change: height 10, rate 5 and r -2 give a factor of 0.8, so rate 4 and
  // height 8.
  const float r = RandomUnit() * m_def->m_sizeRandomisation;
  // A size of 0 leaves its rate alone (no division by zero).
  if (m_height != 0.0f) m_heightRate *= r / m_height + 1.0f;
  if (m_width != 0.0f) m_widthRate *= r / m_width + 1.0f;
  m_height += r;
  m_width += r;
}

void FlashEffect::RandomizeMove(int32_t) {
  if (!m_def) return;
  // One factor for all three axes, so the change lies along the line of m_moveRandomisation.
  const float r = RandomUnit();
  m_velocity.x += r * m_def->m_moveRandomisation.x;
  m_velocity.y += r * m_def->m_moveRandomisation.y;
  m_velocity.z += r * m_def->m_moveRandomisation.z;
}

void FlashEffect::OffsetPosition(int32_t) {
  if (!m_def) return;
  m_position.x = ClampWorld(m_position.x + m_def->m_positionOffset.x);
  m_position.y += m_def->m_positionOffset.y;
  m_position.z = ClampWorld(m_position.z + m_def->m_positionOffset.z);
  Reregister();
}

void FlashEffect::AlignToGround(int32_t) {
  FlashVisual3D* v = dynamic_cast<FlashVisual3D*>(Flash());
  if (!v) return;
  // Uses the ground under the current position, so a position offset counts only if its modifier
  // ran earlier in the list. Visuals of other kinds are left alone.
  v->SetOrientation(Render().GroundNormal(m_position.x, m_position.z));
}

void FlashEffect::SpinStart(int32_t) {}
