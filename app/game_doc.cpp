/*
 * Lets the framework create the document through its run-time class.
 */
#include "app/game_doc.h"

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
