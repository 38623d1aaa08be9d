/*
 * Builds the record-title table view; its binding goes through the private data link.
 */
#include "TDBGrid.h"

namespace maaref {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {}

}  // namespace maaref
