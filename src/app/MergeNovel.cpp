#include "app/MergeNovel.h"

void OnMergeClicked() {}

void MergeNovel() {}
