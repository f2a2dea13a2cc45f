#include "core/dir_compare.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/codec.h"
#include "core/file_io.h"
#include "core/load_sequence.h"
#include "core/sjis_text.h"
#include "core/match_engine.h"
#include "core/report_writer.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

struct Texts {
  std::string noDirA = Sjis("ディレクトリＡを入力して下さい。");
  std::string noDirB = Sjis("ディレクトリＢを入力して下さい。");
  std::string sameDirs = Sjis("ディレクトリＡとＢは異なるディレクトリを入力して下さい。");
  std::string noPattern = Sjis("検索ファイル名を入力して下さい。");
  std::string noDirectory = Sjis("ディレクトリ(%s)が見つからないか、読み込めません。");
  std::string discard = Sjis("現在の編集を破棄しますか？");
  std::string caption = Sjis("ファイルチェック中 【%d/%d】");
  std::string reading = Sjis("ファイル読み込み中");
  std::string baseError = Sjis("%s ファイルOPENエラー\n");
  std::string otherError = Sjis("\n# %s ファイルOPENエラー\n\n");
  std::string summary = Sjis(
      "%sと%sのディレクトリマッチングが終了しました。\n"
      "%dファイルの%d行のチェック後、%d件のデータを出力しました。\n\n%s->%s");
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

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

DirRunOutcome RunDirectoryComparison(Extract mode, const DirRunValues& values, DirRunContext& run) {
  DirRunOutcome outcome;
  EngineContext& ctx = run.engine;
  CAppOptions& o = ctx.options;
  const CDirOptions& dir = run.dir;
  const std::string* failure = dir.DIRSEARCH1.empty()   ? &T().noDirA
                               : dir.DIRSEARCH2.empty() ? &T().noDirB
                               : dir.DIRSEARCH1 == dir.DIRSEARCH2 || SameFile(dir.DIRSEARCH1, dir.DIRSEARCH2)
                                   ? &T().sameDirs
                               : dir.DIRFILE.empty() ? &T().noPattern
                                                     : nullptr;
  if (failure) {
    ctx.messages.Error(*failure);
    return outcome;
  }
  // A directory that is not there would give an empty run that looks like success.
  for (const std::string* path : {&dir.DIRSEARCH1, &dir.DIRSEARCH2}) {
    std::error_code ec;
    std::filesystem::directory_iterator probe(*path, ec);
    if (ec) {
      ctx.messages.Error(StrFormatS(T().noDirectory, PathForMessage(*path).c_str()));
      return outcome;
    }
  }
  EachCopy(values, o, [](const auto& value, auto& option) { option = value; });
  o.SIMPLE = 1;
  if (!ctx.view.IsModified() || ctx.messages.AskYesNo(T().discard)) ctx.view.Clear();
  if (run.window) run.window->ShowOptionBoxes();
  ResetColumnChoice(o);
  if (run.window) run.window->ShowColumnTexts(o.KEYCOL, o.DATACOL);

  CRunScope scope(ctx);
  if (!scope.Begin()) return outcome;
  CReportWriter& writer = scope.Writer();
  outcome.ran = true;
  ReseedKeyHash();
  const std::string start = CReportWriter::TimeStamp();

  const Direction direction = ClampDirection(o.EXECMODE);
  const bool aIsBase = direction != Direction::BToA;
  const std::string& baseDir = aIsBase ? dir.DIRSEARCH1 : dir.DIRSEARCH2;
  const std::string& otherDir = aIsBase ? dir.DIRSEARCH2 : dir.DIRSEARCH1;
  CDataFile& base = aIsBase ? ctx.fileA : ctx.fileB;
  CDataFile& other = aIsBase ? ctx.fileB : ctx.fileA;
  const Side baseSide = aIsBase ? Side::A : Side::B;

  const std::optional<std::vector<std::string>> listed =
      FilesToCompare(baseDir, otherDir, SjisToUtf8(dir.DIRFILE), writer, ctx.messages);
  if (!listed) {
    scope.CloseReport(true);
    outcome.failed = true;
    return outcome;
  }
  const std::vector<std::string>& files = *listed;
  const int n = static_cast<int>(files.size());
  LoadContext load{o, ctx.messages, run.window, run.availableMemory};
  CMatchEngine engine(ctx);
  const std::filesystem::path otherRoot = std::filesystem::absolute(otherDir);
  // Loads one file of the pair: true when loaded; false skips the pair (declined, or
  // it could not be opened and the report says so).
  const auto loadOne = [&](CDataFile& file, Side side, const std::string& path, const std::string& errorFormat) {
    file.path = path;
    file.kind = dir.DIRKIND;
    const LoadOutcome result = LoadSide(side, file, false, load);
    const bool failed = result == LoadOutcome::Failed;
    if (failed && (file.loadError == LoadError::Memory || file.loadError == LoadError::Read)) {
      // Found but not read (no memory for it, a read error): not a missing file.
      const std::string text = LoadFailureText(file, std::string());
      writer.Write(&errorFormat == &T().baseError ? text + "\n" : "\n# " + text + "\n\n");
      ++outcome.readFailures;
    } else if (failed) {
      writer.Write(StrFormatS(errorFormat, PathForDisplay(path).c_str()));
      ++outcome.openErrors;
    }
    return result == LoadOutcome::Loaded;
  };
  const auto cancelled = [&] {
    ctx.progress.PumpMessages();
    if (!ctx.progress.CancelRequested()) return false;
    outcome.stopped = true;
    return true;
  };
  // One pass; false when it stopped the run.
  const auto pass = [&](CDataFile& from, CDataFile& in) {
    const PassResult result = engine.RunPass(mode, ctx.progress, from, in, false, writer);
    outcome.output += result.output;
    if (result.Stopped()) {
      outcome.stopped = true;
      outcome.error = result.stop == PassStop::Error;
      return false;
    }
    outcome.lines += from.recordCount;
    return true;
  };

  int i = 0;
  for (; i < n; ++i) {
    if (writer.Failed()) break;
    ctx.progress.SetCaption(StrFormatS(T().caption, i + 1, n));
    // The counterpart has the same name in the other directory.
    const std::string& basePath = files[static_cast<std::size_t>(i)];
    const std::string otherPath = (otherRoot / std::filesystem::path(basePath).filename()).string();
    writer.Write(kSeparator);
    ctx.progress.SetFileTexts(PathForDisplay(basePath), std::string());
    ctx.progress.SetProgressRange(0);
    ctx.progress.SetProgressPos(0);
    ctx.progress.SetMessageText(T().reading);

    if (!loadOne(base, baseSide, basePath, T().baseError)) continue;
    if (cancelled()) break;
    ctx.progress.SetFileTexts(PathForDisplay(basePath), PathForDisplay(otherPath));
    if (!loadOne(other, OtherSide(baseSide), otherPath, T().otherError)) continue;
    if (cancelled()) break;
    if (!pass(base, other)) break;
    if (direction == Direction::BothWays && !pass(other, base)) break;
  }
  outcome.files = i;

  ctx.fileA.Release();
  ctx.fileB.Release();
  if (run.window) run.window->ShowFilesReleased();
  if (outcome.error) {
    scope.CloseReport(true);
    outcome.failed = true;
    return outcome;
  }
  const std::string end = CReportWriter::TimeStamp();
  const std::string summary =
      StrFormatS(T().summary, PathForDisplay(baseDir).c_str(), PathForDisplay(otherDir).c_str(), outcome.files,
                 static_cast<int>(outcome.lines), static_cast<int>(outcome.output), start.c_str(), end.c_str());
  writer.Write(kSeparator);
  writer.Write(summary);
  if (!scope.CloseReport(false)) outcome.failed = true;
  // A report that did not reach its file in full is no success to announce.
  if (!outcome.failed) ctx.messages.Information(summary);
  return outcome;
}

}  // namespace tabulon
