#pragma once

class Graphics;
class ListBox;

// The background of one cell of an address list: light blue-grey on rows 0, 2, 4 ..., white on the
// others, and nothing while the list is empty. Returns false, so the cell's own drawing follows.
bool StripeRow(const ListBox* list, Graphics& g, int row);
