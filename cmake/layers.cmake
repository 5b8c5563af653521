# The folders of src/ and what each uses. The libraries link exactly these
# (stackard_<folder>), and check_layers.cmake lets a file include its own
# folder, these, and what these use in turn: nothing else.
#
#   app -> cards listing print help
#   cards listing -> form               (the entry form, on which a card is typed and shown)
#   cards listing print form -> tui store    help -> tui
#   tui -> platform                     store -> platform
#
# The features (STACKARD_FEATURES) use none of one another: what two of them
# share lies below them (the entry form in form/, the Listing in store/).
#
# tools/ (the companion commands and the card-file generator) builds on the
# store alone, and on the generated cards of tests/support/cards.h.
set(STACKARD_LAYERS platform tui store form cards listing print help app)
set(STACKARD_FEATURES cards listing print help)
set(STACKARD_USES_platform "")
set(STACKARD_USES_tui platform)
set(STACKARD_USES_store platform)
set(STACKARD_USES_form tui store)
set(STACKARD_USES_cards tui store form)
set(STACKARD_USES_listing tui store form)
set(STACKARD_USES_print tui store)
set(STACKARD_USES_help tui)
set(STACKARD_USES_app cards listing print help)
set(STACKARD_USES_tools store support)
set(STACKARD_USES_support store)
