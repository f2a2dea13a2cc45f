#pragma once
// Long edits of the result text go in as one step to undo; stopped part way, the
// step goes back.

#include <QTextDocument>

namespace tabulon {

// Takes back the edit block just made, and leaves nothing to redo: the block holds
// only what was done before the stop.
inline void TakeBackStoppedEdit(QTextDocument& doc) {
  doc.undo();
  doc.clearUndoRedoStacks(QTextDocument::RedoStack);
}

}  // namespace tabulon
