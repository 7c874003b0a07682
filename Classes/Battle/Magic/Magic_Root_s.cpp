#include "Magic_Root_s.h"

#include "MagicFileReader.h"

Magic_Root_s::~Magic_Root_s()
{
    MagicFileReader::DestroyNode(tree);
}
