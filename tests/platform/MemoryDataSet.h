// A record source over rows held in memory, for the report tests.
#pragma once

#include "platform/report/DataSet.h"
#include "platform/rtl/Streams.h"

class TMemoryDataSet : public TDataSet {
public:
  // Describes one column: its name, and the field type, which is wide string unless given.
  struct Column {
    QString Name;
    TFieldType Type = ftWideString;
  };
  TMemoryDataSet(std::vector<Column> columns, std::vector<QVariantList> rows)
      : fColumns(std::move(columns)), fRows(std::move(rows)) {}

  // The row count is fixed, since inserts, appends and deletes all throw.
  int RecordCount() override { return static_cast<int>(fRows.size()); }
  int RecNo() const override { return fCur >= 0 ? fCur + 1 : -1; }
  bool BookmarkValid(TBookmark b) const override { return indexOf(b) >= 0; }
  // Bookmarks are the addresses of row lists in fRows, so their order is the row order. A null
  // bookmark sorts after every real one: a null b1 gives 1, and a null b2 gives −1.
  int CompareBookmarks(TBookmark b1, TBookmark b2) const override {
    return b1 == b2 ? 0 : !b1 ? 1 : !b2 ? -1 : indexOf(b1) < indexOf(b2) ? -1 : 1;
  }
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode) override {
    return std::make_unique<TMemoryStream>(fRows[fCur][field->FieldNo() - 1].toByteArray());
  }

protected:
  // Field numbers are 1-based (i + 1), which is why every row access subtracts 1 from FieldNo().
  void InternalOpen() override {
    for (size_t i = 0; i < fColumns.size(); ++i)
      fFieldDefs.push_back({fColumns[i].Name, fColumns[i].Type, 0, static_cast<int>(i + 1), QString()});
    fCur = -1;
  }
  void InternalClose() override { fCur = -1; }
  void InternalFirst() override { fCur = -1; }
  TGetResult GetRecord(TGetMode mode) override {
    if (mode == gmCurrent) return fCur >= 0 ? grOK : grBOF;
    // Prior from the position before the first row wraps to the last row: with 3 rows, fCur −1
    // becomes 2. From row 0, prior gives −1, which returns grBOF and leaves fCur unchanged.
    const int to = mode == gmNext ? fCur + 1 : (fCur < 0 ? RecordCount() - 1 : fCur - 1);
    if (to < 0 || to >= RecordCount()) return mode == gmNext ? grEOF : grBOF;
    fCur = to;
    return grOK;
  }
  bool InternalLast() override {
    fCur = RecordCount() - 1;
    return fCur >= 0;
  }
  // The record number is 1-based and fCur is 0-based.
  void InternalSetRecNo(int value) override { fCur = value - 1; }
  TBookmark InternalGetBookmark() const override { return fCur >= 0 ? &fRows[fCur] : nullptr; }
  void InternalGotoBookmark(TBookmark b) override { fCur = indexOf(b); }
  bool GetFieldData(const TField& field, QVariant* value) const override {
    if (fCur < 0) return false;
    const QVariant& v = fRows[fCur][field.FieldNo() - 1];
    if (value) *value = v;
    // A value that is invalid or reads as an empty string counts as null, though it is still
    // copied out.
    return v.isValid() && !v.toString().isEmpty();
  }
  // Edits go straight into the row, so Edit, Post and Cancel have nothing to do.
  void SetFieldData(const TField& field, const QVariant& value) override { fRows[fCur][field.FieldNo() - 1] = value; }
  void InternalInsert(TInsertPlace) override { throw EDatabaseError("read-only"); }
  void InternalAddRecord(const QVariantList&) override { throw EDatabaseError("read-only"); }
  void InternalEdit() override {}
  void InternalPost() override {}
  void InternalCancel() override {}
  void InternalDelete() override { throw EDatabaseError("read-only"); }

private:
  int indexOf(TBookmark b) const {
    for (size_t i = 0; i < fRows.size(); ++i)
      if (&fRows[i] == b) return static_cast<int>(i);
    return -1;
  }

  std::vector<Column> fColumns;
  std::vector<QVariantList> fRows;
  int fCur = -1;
};
