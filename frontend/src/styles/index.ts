// The one style sheet: themes first, then base rules and component classes.
import "./themes.css";
import "./base.css";
import "./shell.css";
import "./editors.css";
export { DEFAULT_THEME, THEME_IDS, type ThemeId } from "./themes";
