#include "core/dir_compare.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/messages.h"
#include "core/codec.h"
#include "core/file_io.h"
#include "core/load_sequence.h"
#include "core/sjis_text.h"
#include "core/match_engine.h"
#include "core/report_writer.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

const std::string kSeparator = "# " + std::string(64, '-') + "\n";

// Whether path holds a report of this program (a directory run's, or a file run's
// with its header): what a run may write over. Anything else is data.
bool LooksLikeReport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(67, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  // Written to a file, the separator's line ends in CR LF.
  return start.starts_with("# <") || start.starts_with(kSeparator.substr(0, kSeparator.size() - 1) + "\r");
}

// Code points with ASCII letters folded to lower case, as the listing compares them.
std::u32string Folded(const std::string& text) {
  std::u32string out = Utf8CodePoints(text);
  for (char32_t& cp : out)
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
  return out;
}

}  // namespace

namespace {

// The dialog's copies and the options they copy, in one list for both directions.
template <typename Values, typename Options, typename Copy>
void EachCopy(Values& v, Options& o, Copy&& copy) {
  copy(v.TOFILE, o.TOFILE);
  copy(v.INF, o.INF);
  copy(v.DIFDISP, o.DIFDISP);
  copy(v.NONDISP, o.NONDISP);
  copy(v.LINE, o.LINE);
  copy(v.EXPENT, o.EXPENT);
  copy(v.EXECMODE, o.EXECMODE);
  copy(v.ONMEMORY, o.ONMEMORY);
}

}  // namespace

DirRunValues DirRunValues::From(const CAppOptions& o) {
  DirRunValues v;
  EachCopy(v, o, [](auto& value, const auto& option) { value = option; });
  return v;
}

bool FileNameMatches(const std::string& pattern, const std::string& name) {
  return WildcardMatchOf(std::u32string_view(Folded(pattern)), std::u32string_view(Folded(name)));
}

std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern,
                                           const std::vector<std::string>& leaveOut) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (std::any_of(leaveOut.begin(), leaveOut.end(),
                    [&](const std::string& own) { return SameFile(it->path().string(), own); }))
      continue;
    if (FileNameMatches(pattern, name)) names.push_back(name);
  }
  // The listing's own order differs between file systems; byte order is the same
  // from run to run.
  std::sort(names.begin(), names.end());
  const fs::path base = fs::absolute(directory, ec);
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back((base / name).string());
  return paths;
}

namespace {

// The files a run compares. The run's own report (and the file it is written into
// first) may lie in the directory: it is no data file of the comparison. A file
// named as the report that is not one of ours is data, and is not written over:
// none, after a message, when a listed file or its counterpart is the report.
std::optional<std::vector<std::string>> FilesToCompare(const std::string& baseDir, const std::string& otherDir,
                                                       const std::string& pattern, const CReportWriter& writer,
                                                       IMessagePort& messages) {
  std::vector<std::string> leaveOut = writer.OwnFiles();
  const std::string target = leaveOut.empty() ? std::string() : leaveOut.front();
  if (!target.empty() && !LooksLikeReport(target)) leaveOut.erase(leaveOut.begin());
  std::vector<std::string> files = ListMatchingFiles(baseDir, pattern, leaveOut);
  if (target.empty()) return files;
  const std::filesystem::path otherRoot = std::filesystem::absolute(otherDir);
  for (const std::string& f : files) {
    const std::string counterpart = (otherRoot / std::filesystem::path(f).filename()).string();
    if (SameFile(f, target) || SameFile(counterpart, target)) {
      messages.Error(CReportWriter::InputTargetText(target));
      return std::nullopt;
    }
  }
  return files;
}

}  // namespace

namespace {

// The checks before a run: both directories named, different and there, and a
// name pattern. A directory that is not there would give an empty run that looks
// like success.
bool DirectoriesUsable(const CDirOptions& dir, IMessagePort& messages) {
  const std::string* failure = dir.DIRSEARCH1.empty()   ? &msg::Dir().noDirA
                               : dir.DIRSEARCH2.empty() ? &msg::Dir().noDirB
                               : dir.DIRSEARCH1 == dir.DIRSEARCH2 || SameFile(dir.DIRSEARCH1, dir.DIRSEARCH2)
                                   ? &msg::Dir().sameDirs
                               : dir.DIRFILE.empty() ? &msg::Dir().noPattern
                                                     : nullptr;
  if (failure) {
    messages.Error(*failure);
    return false;
  }
  for (const std::string* path : {&dir.DIRSEARCH1, &dir.DIRSEARCH2}) {
    std::error_code ec;
    std::filesystem::directory_iterator probe(*path, ec);
    if (ec) {
      messages.Error(StrFormatS(msg::Dir().noDirectory, PathForMessage(*path).c_str()));
      return false;
    }
  }
  return true;
}

// The pairs of one run, one after the other, into one report.
class CDirectoryRun {
 public:
  CDirectoryRun(Extract mode, DirRunContext& run, CReportWriter& writer, DirRunOutcome& outcome)
      : m_mode(mode),
        m_run(run),
        m_ctx(run.engine),
        m_writer(writer),
        m_outcome(outcome),
        m_direction(ClampDirection(run.engine.options.EXECMODE)),
        m_baseSide(m_direction == Direction::BToA ? Side::B : Side::A),
        m_load{run.engine.options, run.engine.messages, run.window, run.availableMemory},
        m_engine(run.engine) {}

  const std::string& BaseDir() const { return m_baseSide == Side::A ? m_run.dir.DIRSEARCH1 : m_run.dir.DIRSEARCH2; }
  const std::string& OtherDir() const { return m_baseSide == Side::A ? m_run.dir.DIRSEARCH2 : m_run.dir.DIRSEARCH1; }
  // Each of files (in the base directory) with its namesake in the other; the
  // files done.
  int ComparePairs(const std::vector<std::string>& files);

 private:
  CDataFile& FileOf(Side side) { return side == Side::A ? m_ctx.fileA : m_ctx.fileB; }
  // Loads one file of the pair: true when loaded; false skips the pair (declined,
  // or it could not be opened and the report says so).
  bool LoadOne(Side side, const std::string& path, const std::string& errorFormat);
  bool Cancelled();
  // One pass; false when it stopped the run.
  bool Pass(CDataFile& from, CDataFile& in);

  const Extract m_mode;
  DirRunContext& m_run;
  EngineContext& m_ctx;
  CReportWriter& m_writer;
  DirRunOutcome& m_outcome;
  const Direction m_direction;
  const Side m_baseSide;
  LoadContext m_load;
  CMatchEngine m_engine;
};

bool CDirectoryRun::LoadOne(Side side, const std::string& path, const std::string& errorFormat) {
  CDataFile& file = FileOf(side);
  file.path = path;
  file.kind = m_run.dir.DIRKIND;
  const LoadOutcome result = LoadSide(side, file, false, m_load);
  const bool failed = result == LoadOutcome::Failed;
  if (failed && (file.loadError == LoadError::Memory || file.loadError == LoadError::Read ||
                 file.loadError == LoadError::Unterminated)) {
    // Found but not read (no memory for it, a read error, a quote that never
    // closes): not a missing file.
    const std::string text = LoadFailureText(file, std::string());
    m_writer.Write(&errorFormat == &msg::Dir().baseError ? text + "\n" : "\n# " + text + "\n\n");
    ++m_outcome.readFailures;
  } else if (failed) {
    m_writer.Write(StrFormatS(errorFormat, PathForDisplay(path).c_str()));
    ++m_outcome.openErrors;
  }
  return result == LoadOutcome::Loaded;
}

bool CDirectoryRun::Cancelled() {
  m_ctx.progress.PumpMessages();
  if (!m_ctx.progress.CancelRequested()) return false;
  m_outcome.stopped = true;
  return true;
}

bool CDirectoryRun::Pass(CDataFile& from, CDataFile& in) {
  // One report holds every pair: it stays Shift-JIS (or goes out as UTF-8, as the
  // whole report does on a UTF-8 terminal), and a UTF-8 pair's lines are made to
  // match; a character Shift-JIS lacks stops the run with a message rather than
  // mix two encodings in one file.
  const ReportRecode report = m_writer.Recode();
  if (PairInUtf8(from, in))
    m_writer.SetRecode(report == ReportRecode::SjisToUtf8 ? ReportRecode::None : ReportRecode::Utf8ToSjis);
  const PassResult result = m_engine.RunPass(m_mode, m_ctx.progress, from, in, false, m_writer);
  m_writer.SetRecode(report);
  m_outcome.output += result.output;
  if (result.Stopped()) {
    m_outcome.stopped = true;
    m_outcome.error = result.stop == PassStop::Error;
    return false;
  }
  m_outcome.lines += from.recordCount;
  return true;
}

int CDirectoryRun::ComparePairs(const std::vector<std::string>& files) {
  IProgressPort& progress = m_ctx.progress;
  const int n = static_cast<int>(files.size());
  const std::filesystem::path otherRoot = std::filesystem::absolute(OtherDir());
  CDataFile& base = FileOf(m_baseSide);
  CDataFile& other = FileOf(OtherSide(m_baseSide));
  int i = 0;
  for (; i < n; ++i) {
    if (m_writer.Failed()) break;
    progress.SetCaption(StrFormatS(msg::Dir().caption, i + 1, n));
    // The counterpart has the same name in the other directory.
    const std::string& basePath = files[static_cast<std::size_t>(i)];
    const std::string otherPath = (otherRoot / std::filesystem::path(basePath).filename()).string();
    m_writer.Write(kSeparator);
    progress.SetFileTexts(PathForDisplay(basePath), std::string());
    progress.SetProgressRange(0);
    progress.SetProgressPos(0);
    progress.SetMessageText(msg::Dir().reading);

    if (!LoadOne(m_baseSide, basePath, msg::Dir().baseError)) continue;
    if (Cancelled()) break;
    progress.SetFileTexts(PathForDisplay(basePath), PathForDisplay(otherPath));
    if (!LoadOne(OtherSide(m_baseSide), otherPath, msg::Dir().otherError)) continue;
    if (Cancelled()) break;
    if (!Pass(base, other)) break;
    if (m_direction == Direction::BothWays && !Pass(other, base)) break;
  }
  return i;
}

}  // namespace

DirRunOutcome RunDirectoryComparison(Extract mode, const DirRunValues& values, DirRunContext& run) {
  DirRunOutcome outcome;
  EngineContext& ctx = run.engine;
  CAppOptions& o = ctx.options;
  if (!DirectoriesUsable(run.dir, ctx.messages)) return outcome;
  EachCopy(values, o, [](const auto& value, auto& option) { option = value; });
  o.SIMPLE = 1;
  if (!ctx.view.IsModified() || ctx.messages.AskYesNo(msg::Run().discard)) ctx.view.Clear();
  ctx.view.SetUtf8(false);  // the report of a directory run is Shift-JIS
  if (run.window) run.window->ShowOptionBoxes();
  ResetColumnChoice(o);
  if (run.window) run.window->ShowColumnTexts(o.KEYCOL, o.DATACOL);

  CRunScope scope(ctx);
  if (!scope.Begin()) return outcome;
  CReportWriter& writer = scope.Writer();
  outcome.ran = true;
  ReseedKeyHash();
  const std::string start = CReportWriter::TimeStamp();
  CDirectoryRun pairs(mode, run, writer, outcome);
  const std::optional<std::vector<std::string>> listed =
      FilesToCompare(pairs.BaseDir(), pairs.OtherDir(), SjisToUtf8(run.dir.DIRFILE), writer, ctx.messages);
  if (!listed) {
    scope.CloseReport(true);
    outcome.failed = true;
    return outcome;
  }
  outcome.files = pairs.ComparePairs(*listed);

  ctx.fileA.Release();
  ctx.fileB.Release();
  if (run.window) run.window->ShowFilesReleased();
  if (outcome.error) {
    scope.CloseReport(true);
    outcome.failed = true;
    return outcome;
  }
  const std::string end = CReportWriter::TimeStamp();
  const std::string summary = StrFormatS(
      msg::Dir().summary, PathForDisplay(pairs.BaseDir()).c_str(), PathForDisplay(pairs.OtherDir()).c_str(),
      outcome.files, static_cast<int>(outcome.lines), static_cast<int>(outcome.output), start.c_str(), end.c_str());
  writer.Write(kSeparator);
  writer.Write(summary);
  if (!scope.CloseReport(false)) outcome.failed = true;
  // A report that did not reach its file in full is no success to announce.
  if (!outcome.failed) ctx.messages.Information(summary);
  return outcome;
}

}  // namespace tabulon
