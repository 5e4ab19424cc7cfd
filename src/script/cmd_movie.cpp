// The story's movie: loaded into the movie slot, played full screen over the background.
#include <string>

#include "core/clog.h"
#include "core/jtext.h"
#include "core/systemdata.h"
#include "script/commandtable.h"
#include "script/scriptargs.h"

using Flow = CINTERPRETER::Flow;

namespace cmd {

Flow MovieLoad(CINTERPRETER& in, std::string_view token) {
  std::string file(in.script.GetToken());
  // The movie gallery's flags are set by naming the file, whether or not it can be played.
  for (int i = 0; i < 9; ++i) {
    const std::string flagged = "f" + std::to_string(i + 1) + "add.mpg";
    if (file == flagged) {
      in.SetMovieFlag(i);
      g_log.LogMessage(1, jtext::Format(jtext::Jp("%s[%d] のムービーをオープンしました。").c_str(), file.c_str(), i));
    }
  }
  SAVEDATA::SetName(in.saveData.movieFile, sizeof in.saveData.movieFile, file);
  std::string name = file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
  if (name.empty()) {
    args::ReportBadArgument(in, token, file);
    return Flow::kEnd;
  }
  std::string path = (g_systemData.movieHighQuality ? "DATA\\1\\" : "DATA\\2\\") + name;
  if (!in.OpenStoryMovie(path)) in.ScriptLog(jtext::Format("@movie_load failed. %s", path.c_str()));
  return Flow::kEnd;
}

Flow MoviePlay(CINTERPRETER& in, std::string_view) {
  in.PlayStoryMovie();
  return Flow::kEnd;
}

Flow MovieStop(CINTERPRETER& in, std::string_view) {
  in.StopStoryMovie();
  return Flow::kEnd;
}

}  // namespace cmd
