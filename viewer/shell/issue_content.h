// The tables built into the viewer for this issue: the contents list, the
// quit quiz and the three songs. Their texts are the editorial
// content (issue_content.cpp); 8-bit Latin-1 strings.
#pragma once
#include <cstdint>

enum ContentsKind : int32_t {
    CONTENTS_ARTICLE = 0,
    CONTENTS_HEADER = 1,
    CONTENTS_PICTURE = 2,
};

struct ContentsRow {
    int32_t kind;
    const char* file;  // article entry, or the picture row's JPEG
    const char* title;
    const char* author;       // article rows: begins with ":"
    const char* description;  // null in the picture row
};

constexpr int CONTENTS_ROWS = 24;
extern const ContentsRow contents_table[CONTENTS_ROWS];

struct QuizRow {
    const char* question;
    const char* answer_a;  // the upper answer: quits
    const char* answer_b;  // the lower answer: stays
};

constexpr int QUIZ_ROWS = 30;
extern const QuizRow quiz_table[QUIZ_ROWS];

struct SongEntry {
    const char* module_file;  // opened by bare name in the working directory
    const char* title;
    const char* composer;
};

constexpr int SONG_COUNT = 3;
extern const SongEntry song_table[SONG_COUNT];
