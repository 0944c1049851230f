// The exported functions of the quick-tree library. Texts are UTF-8 and NUL-terminated; a snippet longer than
// its buffer is cut (the buffer always ends with NUL). The host must run a QApplication.
#pragma once

#define QV_BRINDLE_EXPORT extern "C" __attribute__((visibility("default")))

// Shows the tree window (files of DataFolder) and waits until it closes. 1 when an item built a snippet, which
// is copied into Snippet with its closing length and caret offset; 0 otherwise.
QV_BRINDLE_EXPORT int ExecuteCSSTree(const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin);
QV_BRINDLE_EXPORT int ExecuteHtmlTree(const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin);
QV_BRINDLE_EXPORT int ExecutePHPTree(const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin);
QV_BRINDLE_EXPORT int ExecuteScriptTree(const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin);
QV_BRINDLE_EXPORT int ExecuteXSLTTree(const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin);
// Reads the tree file Source and writes it in the writer's form to Target. 1 on success; 0 when Source
// cannot be read or parsed (Target untouched) or Target cannot be written.
QV_BRINDLE_EXPORT int WriteQuickTree(const char* Source, const char* Target);
