// The stage's words: backgrounds, characters, their animation, the screen effects.
#include "script/commandtable.h"

using Flow = CINTERPRETER::Flow;

namespace cmd {

Flow BgLoad(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow BgChange(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow BgScroll(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow BgSync(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow BgWipe3(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow BgRaster(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrRaster(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AllRaster(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrLoad(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrChange(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrSlideIn(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrSlideOut(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrTurn(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrMove(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrSetpos(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrShow(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrHide(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrFadeIn(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrFadeOut(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrSwapScreen(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow ChrShadow(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimeInit(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimeSet(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimeStart(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimePause(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimePlay(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimeStop(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow AnimeLoad(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectQuake(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectWhiteOut(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectWhiteIn(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectBlackOut(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectBlackIn(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectWipe3Out(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectWipe3In(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectPageOut(CINTERPRETER&, std::string_view) { return Flow::kNext; }
Flow EffectPageIn(CINTERPRETER&, std::string_view) { return Flow::kNext; }

}  // namespace cmd
