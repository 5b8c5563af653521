# The folders of src/ and what each uses. The libraries link exactly these
# (stackard_<folder>), and check_layers.cmake lets a file include its own
# folder, these, and what these use in turn: nothing else.
#
#   app -> cards listing print help
#   listing -> cards                    (the browser shows a card on the entry form)
#   cards listing print -> tui store    help -> tui
#   tui -> platform                     store -> platform
#
# tools/ (the companion commands and the card-file generator) builds on the
# store alone, and on the generated cards of tests/support/cards.h.
set(STACKARD_LAYERS platform tui store cards listing print help app)
set(STACKARD_USES_platform "")
set(STACKARD_USES_tui platform)
set(STACKARD_USES_store platform)
set(STACKARD_USES_cards tui store)
set(STACKARD_USES_listing tui store cards)
set(STACKARD_USES_print tui store)
set(STACKARD_USES_help tui)
set(STACKARD_USES_app cards listing print help)
set(STACKARD_USES_tools store support)
set(STACKARD_USES_support store)
