// Imported first by the code that reads streams with `for await` (module order runs it first).
import { installStreamIteration } from "./stream_iteration";

installStreamIteration();
