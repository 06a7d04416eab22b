// The commands of qrx, the issue maker's tool. Each takes the arguments after
// its own name and returns the exit status: 0 success, 1 failure, 2 usage.
#pragma once

int qrx_pack(int argc, char** argv);
int qrx_list(int argc, char** argv);
int qrx_extract(int argc, char** argv);
int qrx_export(int argc, char** argv);
int qrx_lint(int argc, char** argv);
int qrx_render(int argc, char** argv);
