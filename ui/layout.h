// Where the screens put their rows and columns, for the page's size: one rule every screen
// reads, so that a page of another size moves what follows it and nothing else. The places
// that follow the page are the frame, the last text column and row, the lists' heights, the file
// list's box and the viewer's page; the others stand where DOS puts them on its 80 x 25 page, moved by
// middle_offset (none on that page).
#pragma once

namespace vantro::ui {

struct Place {
    int column;  // 1-based
    int row;
    bool operator==(const Place&) const = default;
};

struct Layout {
    // ---- The page
    int columns;
    int rows;
    int last_text_column;  // columns - 1: the frame's right side stands in the last column
    int last_text_row;     // rows - 1: the frame's bottom edge, with the footers, is the last row
    int inner_column;      // the first column inside the frame, where lists and their headers start
    // How far the things DOS puts at fixed places amid its page stand from those places: the
    // menu's and the help page's tables, the dialogues, the message boxes.
    Place middle_offset;

    // ---- The shell
    // "VANTRO V1.3" on the frame's second row; "DIRECTORY REPORT" follows 13 columns on.
    Place title;
    // The scan's summary line, which stops at last_text_column; the help page blanks the frame's
    // inside from its row down.
    Place summary;
    int help_text_column;  // the help page's lines, on their table's rows moved by middle_offset
    // The dialogues below the menu: the scan's question on this row and its messages on the next;
    // the report's four questions on this row and the three below it.
    Place dialogue;
    // What View Report and Save Report To File say before any scan, and the row's part it blanks.
    Place no_scan_message;
    int no_scan_first_column;
    int no_scan_last_column;
    // The top left corner of the box that says a scan or a report ran out of memory, disk space
    // or descriptors, below the dialogue.
    Place message_box;

    // ---- The directory list, from inner_column to last_text_column
    int whole_path_row;   // Linux mode: the highlighted row's whole path, over the header
    int dir_header_row;
    int dir_marker_row;   // the upper "More" marker; the rows below it down to last_text_row
    int dir_list_height;  // both marker rows included: down to last_text_row

    // ---- The file list's box over the directory list, by the page's right side; the viewer's
    // messages stand in its place
    Place file_box;
    int file_box_width;
    int file_box_height;  // down to the row above last_text_row

    // ---- The viewer: a box over the whole page, its lines from inner_column
    int viewer_marker_row;    // the upper marker, in the top row inside the box
    int viewer_height;        // both marker rows included: down to last_text_row
    int viewer_text_columns;  // inner_column to last_text_column
    Place reading_notice;     // " Reading file ", in the marker row near the right side
    Place viewer_help_box;
    int viewer_help_width;
    int viewer_help_height;
};

// The layout of a page of `columns` x `rows`. Pre: at least 80 x 25, as the platform makes every
// page.
Layout layout_for(int columns, int rows);

// The layout of the page as it is now: the one every screen reads.
const Layout& layout();
// Its file_box: where the messages in the file list's place stand on a page laid out anew.
Place file_box_place();

// Gives the run the PC's own page, 80 x 25, whatever the window: called once at start-up,
// before anything is drawn.
void lay_out_page();

}  // namespace vantro::ui
