#pragma once
// The texts the program's core, its settings and its command line show, grouped
// by area, each converted to Shift-JIS once. Texts a report or a condition file
// carries are the formats' own words, kept exactly as they have always been
// written. The windows' own labels stay with their windows.

#include <string>

#include "core/codec.h"

namespace tabulon::msg {

// A run of the matching engine.
struct RunTexts {
  std::string noFiles = Sjis("ファイル名を全て入力して下さい。");
  std::string discard = Sjis("現在の編集を破棄しますか？");
  std::string building = Sjis("比較データを作成しています。");
  std::string checking = Sjis("ファイルをチェックしています。");
  std::string limit =
      Sjis("最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。");
  std::string noMemory = Sjis("メモリが足りないためマッチングを中止しました。");
  std::string sorting = Sjis("データをソートしています。");
  std::string sharedKeys = Sjis("ファイル(%s)の %lld 件のレコードは、キーがほかのレコードと重複しています（例: %s）。");
};
const RunTexts& Run();

// The directory comparison.
struct DirTexts {
  std::string noDirA = Sjis("ディレクトリＡを入力して下さい。");
  std::string noDirB = Sjis("ディレクトリＢを入力して下さい。");
  std::string sameDirs = Sjis("ディレクトリＡとＢは異なるディレクトリを入力して下さい。");
  std::string noPattern = Sjis("検索ファイル名を入力して下さい。");
  std::string noDirectory = Sjis("ディレクトリ(%s)が見つからないか、読み込めません。");
  std::string caption = Sjis("ファイルチェック中 【%d/%d】");
  std::string reading = Sjis("ファイル読み込み中");
  std::string baseError = Sjis("%s ファイルOPENエラー\n");
  std::string otherError = Sjis("\n# %s ファイルOPENエラー\n\n");
  std::string summary = Sjis(
      "%sと%sのディレクトリマッチングが終了しました。\n"
      "%dファイルの%d行のチェック後、%d件のデータを出力しました。\n\n%s->%s");
};
const DirTexts& Dir();

// Loading and reading data files.
struct LoadTexts {
  std::string openError = Sjis("ファイル(%s)オープンエラー");
  std::string changed = Sjis("ファイル(%s)が読み込んだ後に変更されています。\n再読込してからやり直して下さい。");
  std::string readError = Sjis("ファイル(%s)の読み込み中にエラーが発生しました。");
  std::string noMemory = Sjis("ファイル(%s)を読み込むためのメモリが足りません。");
  std::string memoryQuestion = Sjis("全件メモリに読み込めない可能性があります。続行しますか？");
  std::string cannotRead = Sjis("%s ファイルが読み込めません。");
  std::string unterminatedQuote = Sjis("ファイル(%s)の%d件目のレコードで始まるダブルクォートが閉じられていません。");
};
const LoadTexts& Load();

// Key and compare column choices.
struct ColumnTexts {
  std::string choiceEntry = Sjis("%-3d:【%s】");
  std::string noKey = Sjis("キー項目は１個以上選択して下さい。");
  std::string keyOverA = Sjis("キー項目がファイルＡの項目数を超えています。");
  std::string keyOverB = Sjis("キー項目がファイルＢの項目数を超えています。");
  std::string compareOverA = Sjis("比較項目がファイルＡの項目数を超えています。");
  std::string compareOverB = Sjis("比較項目がファイルＢの項目数を超えています。");
  std::string noSuchColumn =
      Sjis("%sの列番号 %s はファイル%sにありません（列は 1 から %d までです）。\n列を選び直して下さい。");
  std::string keyName = Sjis("キー項目");
  std::string compareName = Sjis("比較項目");
  std::string unknownName = Sjis("項目名 %s はファイル%sにありません（項目名：%s）。");
  std::string namePlaces = Sjis("項目名 %s の位置がファイルＡ（%d列目）とファイルＢ（%d列目）で違います。");
  std::string repeatedName = Sjis("項目名 %s はファイル%sに複数あります。列番号で指定して下さい。");
};
const ColumnTexts& Columns();

// An option set from a user's text.
struct OptionTexts {
  std::string notInteger = Sjis("%s には整数を指定して下さい（%s）。");
  std::string notAllowed = Sjis("%s に指定できる値は %s です（%d）。");
  std::string notList = Sjis("%s には列番号をカンマで区切って指定して下さい（%s）。");
  std::string notColumnList = Sjis("%s には「全項目」または列番号をカンマで区切って指定して下さい（%s）。");
};
const OptionTexts& Options();

// The report's own words (lines, markers, the summary) and the result file's
// messages. The line texts are the report format, kept as reports have always
// been written: half-width katakana included.
struct ReportTexts {
  std::string diffHeader = Sjis(">の差分結果 ");
  std::string agreeHeader = Sjis(">の一致結果 ");
  std::string onMemory = Sjis("# (ｵﾝﾒﾓﾘ=");
  std::string simple = Sjis(" 単純ﾏｯﾁﾝｸﾞ=");
  std::string difDisp = Sjis(" 差異表示=");
  std::string nonDisp = Sjis(" なし表示=");
  std::string lineOut = Sjis("【行出力】");
  std::string itemOut = Sjis("【項目出力】");
  std::string keyCols = Sjis(" キー項目=");
  std::string compareCols = Sjis(" 比較項目=");
  std::string none = Sjis("なし");
  std::string diff = Sjis("差異(");
  std::string agree = Sjis("一致(");
  std::string stop = Sjis("マッチングが中止されました。\n");
  std::string footer = Sjis("# 出力 %d 件\t非表示 %d 件 %s\n\n");
  std::string summary = Sjis("ファイルのマッチングが終了しました。\n%d 件のデータを出力しました。\n\n%s->%s");
  std::string cannotOpen = Sjis("%s ファイルがオープン出来ません。");
  std::string writeFailed =
      Sjis("結果ファイル(%s)への書き込みに失敗しました。\nディスクの空き容量と書き込み権限を確認して下さい。");
  std::string standardOutput = Sjis("標準出力");
  std::string isInput = Sjis("%s は入力ファイルです。結果ファイルには別のファイルを指定して下さい。");
  std::string notSjis = Sjis("結果の%lld行目に Shift-JIS で表せない文字があります。結果は出力しませんでした。");
};
const ReportTexts& Report();
// The same texts in UTF-8, for a report of UTF-8 data.
const ReportTexts& ReportUtf8();
// The line (UTF-8) a report of files in these encodings notes them by, after its header.
std::string EncodingLine(bool baseUtf8, bool otherUtf8);

// Condition files and the automatic run. The header and update lines are the
// file format's own, kept as condition files have always been written.
struct ConditionTexts {
  std::string cannotOpen = Sjis("%s ファイルがオープン出来ませんでした。");
  std::string cannotWrite = Sjis("%s ファイルに書き込めませんでした。");
  std::string notSjis = Sjis("%s はShift-JISで表せない文字を含むため、マッチング条件ファイルに書けません。");
  std::string unknown = Sjis("不明なキーワードです（%d:%s）");
  std::string readError = Sjis("%s ファイルの読み込み中にエラーが発生しました。");
  std::string damaged = Sjis("%s はマッチング条件ファイルとして読めません（%d行目が長すぎます）。");
  std::string tooLarge = Sjis("%s はマッチング条件ファイルとして読めません（大きすぎます）。");
  std::string noMemory = Sjis("%s ファイルを読み込むためのメモリが足りません。");
  std::string header = Sjis("* Tabulon専用制御ファイル\r\n");
  std::string updated = Sjis("* 更新日=%04d/%02d/%02d %2d:%2d\r\n\r\n");
  std::string autoRunQuestion = Sjis("自動実行オプションが指定されています。自動実行しますか？\n（%s＆%s）");
  std::string directoryRun = Sjis("ディレクトリ比較");
  std::string fileRun = Sjis("ファイル比較");
  std::string agreementsRun = Sjis("一致を抽出");
  std::string differencesRun = Sjis("差分を抽出");
};
const ConditionTexts& Conditions();

// The command line's own messages.
struct CliTexts {
  std::string needDirectories = Sjis("比較する2つのディレクトリ (DIR_A DIR_B) を指定して下さい。");
  std::string needFiles = Sjis("比較する2つのファイル (FILE_A FILE_B) を指定して下さい。");
  std::string setEach = Sjis("%s はファイル名として読みました。設定は1つごとに --set を付けて下さい（--set %s）。");
  std::string emptyOutput =
      Sjis("-o: 結果ファイル名が空です。ファイル名を指定して下さい（標準出力へは -o を付けません）。");
  std::string setName = Sjis("--set %s: NAME=VALUE の NAME にはオプション名 (UPP, KEYCOL など) を指定して下さい。");
  std::string setToFile = Sjis("--set TOFILE: このコマンドの結果は常にファイルか標準出力に書かれます (-o)。");
  std::string setNotSjis = Sjis("--set %s: Shift-JISで表せない文字が含まれています。");
  std::string columnList = Sjis("%s: 「全項目」(all) または 1,3 のような列番号を指定して下さい。");
};
const CliTexts& Cli();

}  // namespace tabulon::msg
