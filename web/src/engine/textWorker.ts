// The worker thread of the text operations: answers each job posted to it (textJobs.ts).
import { runTextJob, type TextJob } from './textJobs.ts';

/** The worker's own scope, in the terms the page's DOM types give (they describe a window). */
const scope = self as unknown as Pick<Worker, 'addEventListener' | 'postMessage'>;

scope.addEventListener('message', (event: MessageEvent<TextJob>) => {
  void runTextJob(event.data).then((answer) => scope.postMessage(answer));
});
