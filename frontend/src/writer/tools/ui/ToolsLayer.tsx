// The tools' dialogs and the quick-insert menu over the editor.
import type { WriterBlock } from "../../../model";
import type { WriterTools } from "../use_tools";
import { EquationModal } from "./EquationModal";
import { MarkdownPasteModal } from "./MarkdownPasteModal";
import { ObjectsModal } from "./ObjectsModal";
import { SlashMenu } from "./SlashMenu";
import { SnippetsModal } from "./SnippetsModal";
import { SymbolsModal } from "./SymbolsModal";

export function ToolsLayer({ tools, blocks, selectedText }: { tools: WriterTools; blocks: readonly WriterBlock[]; selectedText: () => string }) {
  const { actions, modal, setModal, slash, slashIndex } = tools;
  const close = () => setModal(null);
  return (
    <>
      {slash && (
        <SlashMenu
          x={slash.x}
          y={slash.y}
          query={slash.query}
          highlighted={slashIndex}
          onHighlight={actions.setSlashIndex}
          onSelect={actions.chooseSlash}
          onClose={actions.closeSlash}
        />
      )}
      {modal === "equation" && <EquationModal onInsert={actions.insertEquation} onClose={close} />}
      {modal === "symbols" && <SymbolsModal onInsert={actions.insertText} onClose={close} />}
      {modal === "snippets" && <SnippetsModal initialBody={selectedText()} onInsert={actions.insertSnippet} onClose={close} />}
      {modal === "mdPaste" && <MarkdownPasteModal onInsertBlocks={actions.appendBlocks} onClose={close} />}
      {modal === "objects" && (
        <ObjectsModal
          blocks={blocks}
          onJumpBlock={actions.jumpToBlock}
          onOpenTableInCalc={(i) => actions.openTableInCalc(i)}
          onUnlinkAll={() => void actions.unlinkAll()}
          onClose={close}
        />
      )}
    </>
  );
}
