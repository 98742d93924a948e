/*
 * Gives the framework new Qt-based text writers and graph drawers, each returned as an object the
 * caller owns.
 */
#include "shell/ResourceFactory.h"

#include "shell/GraphDrawer.h"
#include "shell/TextWriter.h"

std::unique_ptr<COskTextWriter> CResourceFactory::CreateTextWriter() { return std::make_unique<CTextWriter>(); }

std::unique_ptr<COskGraphDrawer> CResourceFactory::CreateGraphDrawer() { return std::make_unique<CGraphDrawer>(); }
